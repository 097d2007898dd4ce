// What the three stand-in programs of the demo disc share: the start-up line for the
// end-to-end tests' log, the quiet switch, message boxes and small path helpers.
#pragma once

#include <windows.h>

// Appends "<program>|<command line>|<current directory>" and CRLF to the file named by
// NORVALY_DEMO_LOG, when that is set; the tests read it to see how a program was started.
// With NORVALY_DEMO_LOG_DRIVE also set, a second line "DRIVE|=X:|<value>" follows in the
// same write: the per-drive environment entry of the current directory's drive as the
// program inherited it (empty when it has none), for the directory hand-over of the game.
void DemoLogStart(const char* pszProgram);

// TRUE when NORVALY_DEMO_QUIET is set, whatever its value: then no window and no message
// box is shown, so the tests can run the programs unattended.
BOOL DemoIsQuiet();

// A message box without owner, unless quiet.
void DemoTell(const char* pszText, const char* pszCaption, UINT uType);

// Appends psz to the zero-terminated text in buf (cb bytes in all); FALSE, with buf
// unchanged, when it would not fit.
BOOL DemoAppend(char* buf, size_t cb, const char* psz);

// Cuts a path at its last backslash: "C:\A\B.EXE" becomes "C:\A". FALSE when there is none.
BOOL DemoStripFileName(char* pszPath);

// TRUE when pszPath names an existing folder.
BOOL DemoIsFolder(const char* pszPath);

// The installation record that the launcher reads, under HKEY_LOCAL_MACHINE.
inline constexpr char kRecordKey[] = "SOFTWARE\\Kalmora\\Norvaly\\Inf";
inline constexpr char kPathValue[] = "Path";
inline constexpr char kUninstallValue[] = "Uninstall";
inline constexpr const char* kRecordValues[] = { kPathValue, kUninstallValue };

// The installed files, by name.
inline constexpr char kGameExe[] = "qzdemo.exe";
inline constexpr char kUninstallerExe[] = "UNSETUP.EXE";
inline constexpr char kInstallLog[] = "UNSETUP.LOG";
// What the setup program copies from the disc's GAME folder.
inline constexpr const char* kGameFiles[] = { kGameExe, kUninstallerExe };

// The install log: a header line, then one line per thing the setup program made, in the
// order it made them, so the uninstaller removes exactly those.
inline constexpr char kLogHeader[] = "Norvaly Setup log";
inline constexpr char kLogFolder[] = "Folder=";
inline constexpr char kLogFile[] = "File=";
inline constexpr char kLogValue[] = "Value=";
inline constexpr int kMaxLogEntries = 32;
inline constexpr size_t kMaxLogBytes = kMaxLogEntries * (MAX_PATH + 16) + 256;
