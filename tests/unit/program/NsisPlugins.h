// The plug-ins that a setup script names, read from its text as makensis reads it: every
// "Name::Function" instruction of the script and of the headers it includes (and theirs),
// and every included header named after a plug-in (nsDialogs.nsh for nsDialogs.dll).
// makensis packs the DLL of each plug-in that the setup calls into SETUP.EXE, and the setup
// extracts and loads it on the player's PC.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct NsisPluginCall {
    std::string file;  // the script or header, as its include named it
    int nLine = 0;
    std::string text;  // the instruction, "System::Call '...'"
};

// A name that only an included header's file name gives (LogicLib for LogicLib.nsh) is a
// plug-in only when there is a DLL of that name; a name that calls give is one.
struct NsisPlugin {
    std::string name;                   // as first written, "System"
    std::vector<NsisPluginCall> calls;  // the calls in the script and its own parts
    int cHeaderCalls = 0;               // the calls in NSIS's headers (under nsisDir)

    bool IsCalled() const { return !calls.empty() || cHeaderCalls != 0; }
};

struct NsisScriptPlugins {
    std::vector<NsisPlugin> plugins;
    std::vector<std::string> unread;  // included files that could not be read
};

// Reads a file's text into text; false when it cannot.
typedef std::function<bool(const std::string& path, std::string& text)> NsisFileReader;

// The plug-ins named by the script at scriptPath and the headers it includes. An include
// is looked for beside the file that includes it, beside the script, then in
// nsisDir/Include; ${NSISDIR} stands for nsisDir. Paths are written with '/'.
NsisScriptPlugins PluginsNamedBy(const std::string& scriptPath, const std::string& nsisDir,
                                 const NsisFileReader& read);
