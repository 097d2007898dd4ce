// What each launch action hands to the overlay launch: a program path and the whole
// command line of the new process. Plain text in, text out.
#pragma once
#include "afx/CString.h"

struct CLaunchRequest {
    CString strProgram;
    CString strCommandLine;
    // The setup program and the uninstaller ask Windows for an administrator's rights: when
    // the plain launch is refused for that, the shell may start them (it asks the user).
    // Never the game, which runs with the player's own rights.
    BOOL bMayElevate = FALSE;
};

// The text of a value read into a 256-byte buffer: up to its first zero byte, and never
// beyond the cbRead bytes that the read actually delivered.
CString InstallValueText(const BYTE* pData, DWORD cbRead);

// The setup program in the current directory: "SETUP.EXE", command line "SETUP.EXE".
// It may be elevated.
CLaunchRequest MakeInstallRequest();

// The folder's qzdemo.exe, every character of the folder kept. Its command line is the same
// path, put in double quotes when it holds a blank or a tab.
CLaunchRequest MakePlayRequest(const char* pszGameFolder);

// Splits the "Uninstall" value at its first "-f" (case sensitive): the program is the text
// before it without the blanks that end it; the command line is ` -f"<rest>"`. It may be elevated. FALSE
// when the value holds no "-f": there is then nothing sound to start.
BOOL MakeUninstallRequest(const char* pszValue, CLaunchRequest& request);

// The argument part of a command line, as the shell takes it to follow the program name it
// puts first itself: the text after the program name (up to the closing double quote when
// it begins with one, else up to the first blank or tab) and the blanks and tabs after it.
CString CommandLineArguments(const char* pszCommandLine);
