// What the demo SETUP.EXE leaves behind and what its uninstaller must take away again, as
// checks shared by the cases that run them: the installation record, the Add/Remove
// Programs entry, the game's folder with its files, the Start menu entries, and the demo log
// lines of the two.
#pragma once

#include "CDemoLog.h"
#include "CWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace e2e {

// The Add/Remove Programs entry under HKEY_LOCAL_MACHINE (32-bit view).
inline constexpr char kArpKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" E2E_ARP_NAME;
// The mutex by which the setup program refuses a second copy of itself.
inline constexpr char kSetupMutex[] = E2E_SETUP_MUTEX;

// A string value under HKEY_LOCAL_MACHINE and a DWORD value (whether a key is there:
// CRegistryRecord::KeyExists).
std::optional<std::string> HklmString(const std::string& key, const std::string& value);
std::optional<DWORD> HklmDword(const std::string& key, const std::string& value);
bool RemoveArpEntry();

// The folder as the record's "Uninstall" value names it: as it is where that fits the 255
// characters the launcher reads, else in short form (the folder must be there). And the
// value itself, for a game in folder.
std::string RecordFolderFor(const std::string& folder);
std::string UninstallValueFor(const std::string& folder);
// The command line the launcher gives the uninstaller of an "Uninstall" value: " -f" and
// the value's text after its first "-f" in double quotes (the text before it is the program
// it starts). An apostrophe in the folder (a game's name) stays inside those quotes.
std::string LauncherUninstallArguments(const std::string& value);
// A folder whose long and short forms are the same and too long for "Uninstall": twelve
// levels of 8.3 names below C:\Games, 116 characters in all.
std::string TooDeepForTheRecord();
// %ProgramFiles%\<the disc's default folder> as this (32-bit) program sees it.
std::string DefaultGameFolder();
// Whether the drive of a fault case (root "F:\\" or "G:\\") is there: scripts/test.sh
// mounts it, as root only.
bool HasFaultDrive(const char* root);

// The setup's two shortcuts in CE2eTest::StartMenuFolder().
std::string GameShortcut();
std::string UninstallShortcut();

// The game installed in folder: the record, the entry, the files, written fresh (not
// read-only, as a copy from the disc would be), and the Start menu entries
// (ExpectStartMenu).
void ExpectInstalled(const std::string& folder);
// The Start menu entries of a game in folder: the game's shortcut starts its program in
// folder, as the launcher's "Starten" does; the uninstaller's starts folder\UNSETUP.EXE with
// the log argument the launcher hands over, -f"<the record's folder>\UNSETUP.LOG".
void ExpectStartMenu(const std::string& folder);
// Nothing of the game is left: no record values, no entry, no folder, no Start menu folder,
// and not made (the outermost folder the setup made, which must be gone too); with bKeys,
// none of the record's keys either (a launcher started since makes them again, empty).
void ExpectNothingLeft(const std::string& folder, const std::string& made, bool bKeys = true);
// Waits until the uninstaller's copy in %TEMP% has finished (the record and the folder are
// gone and no Un.exe runs); false on a timeout.
bool WaitForUninstaller(const std::string& folder);

// The uninstaller's start-up line: its copy %TEMP%\~nsuN.tmp\Un.exe, quoted, then the
// arguments as the launcher gave them without the leading blank; in the copy's folder.
::testing::AssertionResult IsUninstallerLine(const CDemoLogLine& line, const std::string& arguments);

}  // namespace e2e
