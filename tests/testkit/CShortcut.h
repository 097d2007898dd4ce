// A shell shortcut (.lnk file) as the shell reads it: what it starts, with which arguments,
// in which folder. Read through the shell's own link object, so a field the shell would not
// use cannot pass.
#pragma once

#include <optional>
#include <string>

namespace testkit {

struct CShortcut {
    std::string target;     // the program file
    std::string arguments;  // what follows the program on its command line
    std::string folder;     // the working folder
    std::string iconFile;   // the file its icon comes from; empty: the target's first icon
    int iconIndex = 0;      // which icon of iconFile

    // The shortcut at path; empty when it is missing or the shell cannot load it.
    static std::optional<CShortcut> Read(const std::string& path);
};

// The folder of the Start menu's programs for all users (CSIDL_COMMON_PROGRAMS).
std::string CommonProgramsFolder();

}  // namespace testkit
