// Building the launch requests from the values of the installation record.
#include "install/LaunchRequest.h"
#include <string.h>

namespace {
const char kSetupProgram[] = "SETUP.EXE";
const char kGameFile[] = "\\qzdemo.exe";
const char kUninstallSwitch[] = "-f";

void AppendQuoted(CString& str, const char* psz)
{
    str += "\"";
    str += psz;
    str += "\"";
}
}  // namespace

CString InstallValueText(const BYTE* pData, DWORD cbRead)
{
    const char* pch = reinterpret_cast<const char*>(pData);
    const void* pZero = memchr(pch, '\0', cbRead);
    DWORD cch = pZero ? static_cast<DWORD>(static_cast<const char*>(pZero) - pch) : cbRead;
    return CString(pch, static_cast<int>(cch));
}

CLaunchRequest MakeInstallRequest()
{
    return CLaunchRequest{ CString(kSetupProgram), CString(kSetupProgram), TRUE };
}

CLaunchRequest MakePlayRequest(const char* pszGameFolder)
{
    CLaunchRequest request;
    request.strProgram = pszGameFolder;
    request.strProgram += kGameFile;
    // A game that reads its arguments splits its command line at blanks and tabs: in quotes,
    // a path such as C:\Program Files\... stays its program name.
    const char* pszPath = request.strProgram;
    if (strchr(pszPath, ' ') || strchr(pszPath, '\t'))
        AppendQuoted(request.strCommandLine, pszPath);
    else
        request.strCommandLine = pszPath;
    return request;
}

BOOL MakeUninstallRequest(const char* pszValue, CLaunchRequest& request)
{
    const char* pszSwitch = strstr(pszValue, kUninstallSwitch);
    if (pszSwitch == nullptr)
        return FALSE;
    // The blanks before "-f" separate the program from its switch; Windows' file look-up
    // ignores them at a name's end, the shell and other callers need not see them at all.
    const char* pszProgramEnd = pszSwitch;
    while (pszProgramEnd > pszValue && pszProgramEnd[-1] == ' ')
        --pszProgramEnd;
    request.strProgram = CString(pszValue, static_cast<int>(pszProgramEnd - pszValue));
    // Built on the heap to its full length: a long value is neither cut nor overflows.
    request.strCommandLine = " -f";
    AppendQuoted(request.strCommandLine, pszSwitch + 2);
    request.bMayElevate = TRUE;
    return TRUE;
}

CString CommandLineArguments(const char* pszCommandLine)
{
    const char* p = pszCommandLine;
    if (*p == '"') {
        const char* pszClosing = strchr(p + 1, '"');
        p = pszClosing ? pszClosing + 1 : p + strlen(p);
    } else {
        while (*p != '\0' && *p != ' ' && *p != '\t')
            ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    return CString(p);
}
