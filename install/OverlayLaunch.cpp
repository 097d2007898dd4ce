// The overlay launch and the change of directory of the launch actions.
#include "install/OverlayLaunch.h"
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

}  // namespace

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

BOOL OverlayLaunch(const char* pszProgram, const char* pszCommandLine)
{
    CString strModule;
    if (!ResolveProgramPath(pszProgram, strModule))
        return FALSE;

    // CreateProcessA may write into the command line it is given: hand it a copy.
    size_t cbCommandLine = strlen(pszCommandLine) + 1;
    CCharArray pszWritable(new char[cbCommandLine]);
    memcpy(pszWritable, pszCommandLine, cbCommandLine);

    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    BOOL bCreated = ::CreateProcessA(strModule, pszWritable, nullptr, nullptr, TRUE, 0,
                                     nullptr, nullptr, &si, &pi);
    if (!bCreated)
        return FALSE;

    // The new program takes over: end now, without destructors of static objects, exit
    // functions or the flushing of output streams, just as a process that is replaced would.
    // The system releases the mutex and removes the dialog's window.
    ::TerminateProcess(::GetCurrentProcess(), 0);
    return FALSE;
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
