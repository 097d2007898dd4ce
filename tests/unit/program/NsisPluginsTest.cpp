// The reading of a setup script's plug-ins, on scripts and headers held in memory.
#include "NsisPlugins.h"
#include <gtest/gtest.h>
#include <map>

namespace {

// Path to text, in place of a disk. Keys match exactly, case included, so they must be spelled as
// the reader builds its candidate paths.
typedef std::map<std::string, std::string> Files;

NsisScriptPlugins PluginsOf(const Files& files)
{
    // A path not in the map counts as unreadable, which sends the reader on to its next candidate:
    // LogicLib.nsh is not found in S:/setup and then is in N:/nsis/Include.
    return PluginsNamedBy("S:/setup/Setup.nsi", "N:/nsis", [&files](const std::string& path, std::string& text) {
        auto found = files.find(path);
        if (found == files.end())
            return false;
        text = found->second;
        return true;
    });
}

// Puts the whole result into one string, so that a single comparison checks the order, the header
// counts, the line numbers and the unread files.
std::string Described(const NsisScriptPlugins& found)
{
    std::string text;
    for (const NsisPlugin& plugin : found.plugins) {
        text += plugin.name + " (" + std::to_string(plugin.cHeaderCalls) + " in headers)";
        for (const NsisPluginCall& call : plugin.calls)
            text += " [" + call.file + ":" + std::to_string(call.nLine) + " " + call.text + "]";
        text += "; ";
    }
    for (const std::string& file : found.unread)
        text += "unread " + file + "; ";
    return text;
}

TEST(NsisPlugins, NamesThePluginsOfTheScriptsCallsAndOfItsHeaders)
{
    const Files files = {
        { "S:/setup/Setup.nsi",
          "; System::Call in a comment is no call\n"
          "!include LogicLib.nsh\n"
          "!include \"${NSISDIR}\\Contrib\\UI\\Ui.nsh\"\n"
          "Function .onInit\n"
          "  System::Call 'kernel32::CreateMutexA(p 0, i 0, t \"M\") p .r0'\n"
          "  /* Math::Script \"r0 = 1\" in a block\n"
          "     comment: Banner::show */ Dialer::GetConnectedState\n"
          "  MessageBox MB_OK \"UserInfo::GetName in a text\"\n"
          "FunctionEnd\n"
          "!include \"parts\\Own.nsh\"\n" },
        { "S:/setup/parts/Own.nsh", "\n  nsExec::Exec \"x\"\n" },
        { "N:/nsis/Include/LogicLib.nsh", "!include Util.nsh\n  # Splash::show in a comment\n" },
        { "N:/nsis/Include/Util.nsh", "!macro U\n  system::Int64Op 1 + 1\n!macroend\n" },
        { "N:/nsis/Contrib/UI/Ui.nsh", "!include nsDialogs.nsh\n!include Pages\\Page.nsh\n" },
        { "N:/nsis/Include/nsDialogs.nsh", "" },
        { "N:/nsis/Contrib/UI/Pages/Page.nsh", "!include nsDialogs.nsh\n  LangDLL::LangDialog \"a\" \"b\"\n" },
    };
    // In the order first named; a header's own name counts (the caller keeps it when a
    // DLL of that name exists); names are one plug-in whatever their case; a header read
    // once is not read again; a part of the script outside NSIS's folder is the script.
    EXPECT_EQ("LogicLib (0 in headers); Util (0 in headers); "
              "system (1 in headers) [S:/setup/Setup.nsi:5 System::Call 'kernel32::CreateMutexA(p 0, i 0, t \"M\") p .r0']; "
              "Ui (0 in headers); nsDialogs (0 in headers); Page (0 in headers); LangDLL (1 in headers); "
              "Dialer (0 in headers) [S:/setup/Setup.nsi:7 Dialer::GetConnectedState]; "
              "Own (0 in headers); nsExec (0 in headers) [parts/Own.nsh:2 nsExec::Exec \"x\"]; ",
              Described(PluginsOf(files)));
}

TEST(NsisPlugins, ReportsIncludesThatCannotBeRead)
{
    // The first include names a plug-in although its file is missing. The second still holds "${"
    // and is dropped, neither a plug-in nor unread.
    const Files files = {
        { "S:/setup/Setup.nsi", "!include /NONFATAL Missing.nsh\n!include \"${Symbol}Tmp\"\n" },
    };
    EXPECT_EQ("Missing (0 in headers); unread Missing.nsh; ", Described(PluginsOf(files)));
    // With no files at all, the script itself is what could not be read.
    EXPECT_EQ("unread S:/setup/Setup.nsi; ", Described(PluginsOf(Files())));
}

}  // namespace
