// The overlay launch and the change of directory of the launch actions.
#include "install/OverlayLaunch.h"
#include "afx/CComApartment.h"
#include "afx/CModule.h"
#include "afx/COwned.h"
#include <string.h>

namespace {

BOOL FileExists(const char* pszPath)
{
    // Read-only files and folders count; only whether the attributes can be read matters.
    return ::GetFileAttributesA(pszPath) != INVALID_FILE_ATTRIBUTES;
}

const char* FileNamePart(const char* pszPath)
{
    const char* pszSlash = nullptr;
    for (const char* p = pszPath; *p; ++p) {
        if (*p == '\\' || *p == '/')
            pszSlash = p;
    }
    if (pszSlash != nullptr)
        return pszSlash + 1;
    const char* pszColon = strchr(pszPath, ':');
    return pszColon ? pszColon + 1 : nullptr;
}

// ERROR_SUCCESS once the process exists, else the creation's error, taken before the copy
// of the command line is freed (freeing it may change the thread's last error).
DWORD CreateInheritingProcess(const char* pszModule, const char* pszCommandLine,
                              const ProcessStarter& starter)
{
    // CreateProcessA may write into the command line it is given: hand it a copy.
    size_t cbCommandLine = strlen(pszCommandLine) + 1;
    CCharArray pszWritable(new char[cbCommandLine]);
    memcpy(pszWritable, pszCommandLine, cbCommandLine);

    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // The handles of the new process are not ours to keep: the launcher ends right after.
    if (starter.pfnCreateProcess(pszModule, pszWritable, nullptr, nullptr, TRUE, 0, nullptr,
                                 nullptr, &si, &pi))
        return ERROR_SUCCESS;
    return ::GetLastError();
}

// The launcher imports nothing from shell32 (loading it would cost every player start-up
// time for a path that only Windows Vista and later take): it is loaded here, and stays
// loaded, since after a declined prompt the shell may still have work of its own running in
// it.
BOOL WINAPI ShellExecuteFromShell32(SHELLEXECUTEINFOA* pInfo)
{
    BOOL(WINAPI * pfn)(SHELLEXECUTEINFOA*) = nullptr;
    return AfxGetProc(::LoadLibraryA("shell32.dll"), "ShellExecuteExA", pfn) && pfn(pInfo);
}

// The shell is given the file as the launch resolved it, as a full path: a relative name it
// would also look for along the search path. ERROR_SUCCESS once the program has started,
// else the shell's error (ERROR_CANCELLED when the user declines the consent prompt), taken
// before the parameters' copy is freed.
DWORD ExecuteThroughShell(const char* pszModule, const char* pszCommandLine, HWND hWndOwner,
                          const ProcessStarter& starter)
{
    char szFile[MAX_PATH];
    DWORD cchFile = ::GetFullPathNameA(pszModule, MAX_PATH, szFile, nullptr);
    char szDirectory[MAX_PATH];
    DWORD cchDirectory = ::GetCurrentDirectoryA(MAX_PATH, szDirectory);
    if (cchFile == 0 || cchFile >= MAX_PATH || cchDirectory == 0 || cchDirectory >= MAX_PATH)
        return ERROR_FILENAME_EXCED_RANGE;
    CString strParameters = CommandLineArguments(pszCommandLine);

    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    // NOASYNC: the launcher ends right after the call. FLAG_NO_UI: a failed launch shows
    // nothing, as when the process cannot be created.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    // Without its owner the consent prompt would only flash in the taskbar.
    info.hwnd = hWndOwner;
    info.lpVerb = nullptr;
    info.lpFile = szFile;
    info.lpParameters = strParameters.IsEmpty() ? nullptr : static_cast<const char*>(strParameters);
    info.lpDirectory = szDirectory;
    info.nShow = SW_SHOWNORMAL;
    // ShellExecuteEx may hand the file to shell extensions and OLE1 servers: the call runs in
    // an apartment, left after the error is taken (leaving may change the thread's last
    // error). ole32 is loaded here (a normal start does not load it), and stays loaded, as
    // shell32 does.
    CComApartment apartment(::LoadLibraryA("ole32.dll"));
    if (starter.pfnShellExecuteEx(&info))
        return ERROR_SUCCESS;
    return ::GetLastError();
}

}  // namespace

const ProcessStarter kSystemStarter = { &::CreateProcessA, &ShellExecuteFromShell32 };

BOOL ResolveProgramPath(const char* pszProgram, CString& strResolved)
{
    const char* pszName = FileNamePart(pszProgram);
    CString strPath;
    if (pszName == nullptr) {
        strPath = ".\\";
        pszName = pszProgram;
    }
    strPath += pszProgram;

    if (strchr(pszName, '.') != nullptr) {
        if (!FileExists(strPath))
            return FALSE;
        strResolved = strPath;
        return TRUE;
    }
    static const char* const kExtensions[] = { ".com", ".exe", ".bat", ".cmd" };
    for (const char* pszExt : kExtensions) {
        CString strTry(strPath);
        strTry += pszExt;
        if (FileExists(strTry)) {
            strResolved = strTry;
            return TRUE;
        }
    }
    return FALSE;
}

DWORD OverlayLaunch(const CLaunchRequest& request, HWND hWndOwner, const ProcessStarter& starter)
{
    CString strModule;
    if (!ResolveProgramPath(request.strProgram, strModule))
        return ERROR_FILE_NOT_FOUND;
    DWORD dwError = CreateInheritingProcess(strModule, request.strCommandLine, starter);
    if (dwError == kErrorElevationRequired && request.bMayElevate)
        dwError = ExecuteThroughShell(strModule, request.strCommandLine, hWndOwner, starter);
    if (dwError != ERROR_SUCCESS)
        return dwError;

    // The new program takes over: end now, without destructors of static objects, exit
    // functions or the flushing of output streams, just as a process that is replaced would.
    // The system releases the mutex and removes the dialog's window.
    ::TerminateProcess(::GetCurrentProcess(), 0);
    // Reached only when the launcher could not end itself.
    return ::GetLastError();
}

BOOL ChangeDirectory(const char* pszPath)
{
    if (!::SetCurrentDirectoryA(pszPath))
        return FALSE;
    // The entry records the directory as the system now names it (full and normalised).
    char szCurrent[MAX_PATH];
    DWORD cch = ::GetCurrentDirectoryA(MAX_PATH, szCurrent);
    if (cch == 0 || cch >= MAX_PATH)
        return FALSE;
    // Network paths have no drive entry.
    if ((szCurrent[0] == '\\' && szCurrent[1] == '\\') || (szCurrent[0] == '/' && szCurrent[1] == '/'))
        return TRUE;
    if (szCurrent[1] != ':')
        return FALSE;
    char chDrive = szCurrent[0];
    if (chDrive >= 'a' && chDrive <= 'z')
        chDrive = static_cast<char>(chDrive - 'a' + 'A');
    const char szEntry[4] = { '=', chDrive, ':', '\0' };
    return ::SetEnvironmentVariableA(szEntry, szCurrent) ? TRUE : FALSE;
}
