// Every program on the disc loads and works on Windows 95, 98, ME and NT 4.0 as far as its
// file shows: the list comes from the build (DiscPrograms.inc), and two setups that makensis
// builds from one small script show that the check tells a Unicode setup from an ANSI one.
// The plug-ins that the setup carries are read too.
#include "Lower.h"
#include "NsisPlugins.h"
#include "PeImage.h"
#include "Windows95Check.h"
#include <gtest/gtest.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

const char* const kDiscPrograms[] = {
#include "DiscPrograms.inc"
};

// The program or DLL file at path, with its imports; false, with the reason, when it cannot
// be read or imports nothing.
bool ReadProgram(const std::string& path, PeImage& image, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!ReadPeImage(bytes, image, error)) {
        error = path + ": " + error;
        return false;
    }
    if (image.imports.empty()) {
        error = path + ": no imports read";
        return false;
    }
    return true;
}

// The problems of the program file at pszPath, or one line saying why it cannot be read.
std::vector<std::string> ProblemsOf(const char* pszPath)
{
    PeImage image;
    std::string error;
    if (!ReadProgram(pszPath, image, error))
        return { error };
    return Windows95Problems(image);
}

bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

// The plug-ins the setup may carry although they import a C runtime DLL, each with the
// reason why the setup still installs where that DLL is missing (then the plug-in does not
// load and its calls fail).
struct DegradablePlugin {
    const char* pszName;
    const char* pszWhy;
};
const DegradablePlugin kDegradablePlugins[] = {
    { "System",
      "disc/Setup.nsi and its parts in disc/setup/ call it only for work that the setup falls "
      "back from when the plug-in cannot load (the README's demo disc section says what is lost there)" },
};

const DegradablePlugin* DegradableEntry(const std::string& name)
{
    for (const DegradablePlugin& plugin : kDegradablePlugins) {
        if (Lower(plugin.pszName) == Lower(name))
            return &plugin;
    }
    return nullptr;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

TEST(DiscPrograms, EveryProgramLoadsOnWindows95)
{
    for (const char* pszPath : kDiscPrograms) {
        std::vector<std::string> problems = ProblemsOf(pszPath);
        EXPECT_TRUE(problems.empty()) << pszPath << Lines(problems);
    }
}

TEST(DiscPrograms, CheckRefusesAUnicodeSetupAndPassesTheAnsiBuildOfIt)
{
    std::vector<std::string> unicode = ProblemsOf(NSIS_UNICODE_SETUP);
    EXPECT_GT(unicode.size(), 10u) << Lines(unicode);
    for (const std::string& problem : unicode)
        EXPECT_NE(std::string::npos, problem.find("wide-character stub")) << problem;
    std::vector<std::string> ansi = ProblemsOf(NSIS_ANSI_SETUP);
    EXPECT_TRUE(ansi.empty()) << Lines(ansi);
}

// The setup extracts each plug-in it calls and loads it on the player's PC: one that needs a
// C runtime DLL fails there. Every such plug-in is reported with its C runtime functions and
// the script's calls of it; only those known to degrade cleanly may stay.
TEST(SetupPlugins, NoneNeedsACRuntimeDllButThoseTheSetupDoesWithout)
{
    NsisScriptPlugins found = PluginsNamedBy(SETUP_SCRIPT, NSIS_DIR, ReadText);
    EXPECT_TRUE(found.unread.empty()) << Lines(found.unread);
    int cCalled = 0;
    for (const NsisPlugin& plugin : found.plugins) {
        // NSIS's own plug-ins, or ours, which the setup's script adds to makensis's.
        std::string path = std::string(NSIS_ANSI_PLUGINS) + "/" + plugin.name + ".dll";
        PeImage image;
        std::string error;
        bool bRead = ReadProgram(path, image, error);
        if (!bRead) {
            image = PeImage();
            bRead = ReadProgram(std::string(OWN_PLUGINS) + "/" + plugin.name + ".dll", image, error);
        }
        if (!bRead) {
            // A header's name alone (LogicLib.nsh) names no plug-in; a call does.
            EXPECT_FALSE(plugin.IsCalled()) << plugin.name << " is called, but: " << error;
            continue;
        }
        ++cCalled;
        std::vector<std::string> runtime = CRuntimeImports(image);
        if (runtime.empty())
            continue;
        std::string report = plugin.name + ".dll imports a C runtime DLL:" + Lines(runtime) + "\n used by";
        for (const NsisPluginCall& call : plugin.calls)
            report += "\n  " + call.file + ":" + std::to_string(call.nLine) + ": " + call.text;
        report += "\n  and " + std::to_string(plugin.cHeaderCalls) + " calls in the included headers";
        const DegradablePlugin* pKnown = DegradableEntry(plugin.name);
        if (pKnown != nullptr) {
            std::cout << report << "\n kept: " << pKnown->pszWhy << std::endl;
            RecordProperty(plugin.name + "_c_runtime", Lines(runtime));
        } else {
            ADD_FAILURE() << report;
        }
    }
    EXPECT_GT(cCalled, 0) << "no plug-in found for " << SETUP_SCRIPT << " in " << NSIS_ANSI_PLUGINS;
}

}  // namespace
