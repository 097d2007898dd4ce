// What each launch action hands to the overlay launch: a program path and the whole
// command line of the new process. Plain text in, text out.
#pragma once
#include "afx/CString.h"

struct CLaunchRequest {
    CString strProgram;
    CString strCommandLine;
};

// The text of a value read into a 256-byte buffer: up to its first zero byte, and never
// beyond the cbRead bytes that the read actually delivered.
CString InstallValueText(const BYTE* pData, DWORD cbRead);

// The setup program in the current directory: "SETUP.EXE", command line "SETUP.EXE".
CLaunchRequest MakeInstallRequest();

// The folder's qzdemo.exe, every character of the folder kept. Its command line is the same
// path, put in double quotes when it holds a blank or a tab.
CLaunchRequest MakePlayRequest(const char* pszGameFolder);

// Splits the "Uninstall" value at its first "-f" (case sensitive): the program is the text
// before it, blank included; the command line is ` -f"<rest>"`. FALSE when the value holds
// no "-f": there is then nothing sound to start.
BOOL MakeUninstallRequest(const char* pszValue, CLaunchRequest& request);
