// Building the launch requests from the values of the installation record.
#include "install/LaunchRequest.h"
#include <string.h>

namespace {
const char kSetupProgram[] = "SETUP.EXE";
const char kGameFile[] = "\\qzdemo.exe";
const char kUninstallSwitch[] = "-f";
}

CString InstallValueText(const BYTE* pData, DWORD cbRead)
{
    const char* pch = reinterpret_cast<const char*>(pData);
    const void* pZero = memchr(pch, '\0', cbRead);
    DWORD cch = pZero ? static_cast<DWORD>(static_cast<const char*>(pZero) - pch) : cbRead;
    return CString(pch, static_cast<int>(cch));
}

CLaunchRequest MakeInstallRequest()
{
    return CLaunchRequest{ CString(kSetupProgram), CString(kSetupProgram) };
}

CString MakeGamePath(const char* pszGameFolder)
{
    CString strPath(pszGameFolder);
    strPath += kGameFile;
    return strPath;
}

BOOL MakeUninstallRequest(const char* pszValue, CLaunchRequest& request)
{
    const char* pszSwitch = strstr(pszValue, kUninstallSwitch);
    if (pszSwitch == nullptr)
        return FALSE;
    request.strProgram = CString(pszValue, static_cast<int>(pszSwitch - pszValue));
    // Built on the heap to its full length: a long value is neither cut nor overflows.
    request.strCommandLine = " -f\"";
    request.strCommandLine += pszSwitch + 2;
    request.strCommandLine += "\"";
    return TRUE;
}
