// uac-answers.dll: loaded into a running launcher by the end-to-end tests, it makes the
// launcher's own calls answer as Windows Vista to 11 answer a standard user (or an
// administrator's unelevated process), which Wine never does:
// - RegCreateKeyExA is refused with ERROR_ACCESS_DENIED (no such user may create or open
//   with all access a key under HKEY_LOCAL_MACHINE\SOFTWARE);
// - CreateProcessA of a program whose manifest says requireAdministrator fails with
//   ERROR_ELEVATION_REQUIRED (740); any other program starts as usual;
// - with NORVALY_E2E_SHELL=decline in the launcher's environment, the ShellExecuteExA that
//   the launcher looks up answers ERROR_CANCELLED, as when the user declines the consent
//   prompt, and sets the event "NorvalyE2eShellAsked" when it has been asked.
// Only INSTALL.EXE's import table is changed: the system's own calls (the shell's among
// them) are left alone. Nothing is done in any other program.
#include <windows.h>
#include <shellapi.h>
#include <string.h>
#include "ImportPatch.h"

namespace {

const DWORD kErrorElevationRequired = 740;

decltype(&::CreateProcessA) s_pfnCreateProcessA;
decltype(&::GetProcAddress) s_pfnGetProcAddress;

LONG WINAPI RefuseCreateKey(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                            PHKEY, LPDWORD)
{
    return ERROR_ACCESS_DENIED;
}

// Whether the program file's manifest (resource type 24, id 1) asks for an administrator.
bool AsksForAdministrator(const char* pszModule)
{
    HMODULE hModule = ::LoadLibraryExA(pszModule, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (hModule == nullptr)
        return false;
    bool bAsks = false;
    HRSRC hRes = ::FindResourceA(hModule, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    if (hRes != nullptr) {
        const char* pch = static_cast<const char*>(::LockResource(::LoadResource(hModule, hRes)));
        DWORD cb = ::SizeofResource(hModule, hRes);
        const char kLevel[] = "\"requireAdministrator\"";
        for (DWORD i = 0; pch != nullptr && i + sizeof kLevel - 1 <= cb && !bAsks; ++i)
            bAsks = memcmp(pch + i, kLevel, sizeof kLevel - 1) == 0;
    }
    ::FreeLibrary(hModule);
    return bAsks;
}

BOOL WINAPI CreateProcessUnelevated(LPCSTR pszModule, LPSTR pszCommandLine,
                                    LPSECURITY_ATTRIBUTES psaProcess,
                                    LPSECURITY_ATTRIBUTES psaThread, BOOL bInherit, DWORD dwFlags,
                                    LPVOID pEnvironment, LPCSTR pszDirectory,
                                    LPSTARTUPINFOA psi, LPPROCESS_INFORMATION ppi)
{
    if (pszModule != nullptr && AsksForAdministrator(pszModule)) {
        ::SetLastError(kErrorElevationRequired);
        return FALSE;
    }
    return s_pfnCreateProcessA(pszModule, pszCommandLine, psaProcess, psaThread, bInherit,
                               dwFlags, pEnvironment, pszDirectory, psi, ppi);
}

BOOL WINAPI DeclineShellExecute(SHELLEXECUTEINFOA*)
{
    HANDLE hAsked = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, "NorvalyE2eShellAsked");
    if (hAsked != nullptr) {
        ::SetEvent(hAsked);
        ::CloseHandle(hAsked);
    }
    ::SetLastError(ERROR_CANCELLED);
    return FALSE;
}

FARPROC WINAPI GetProcAddressDeclining(HMODULE hModule, LPCSTR pszName)
{
    if (HIWORD(pszName) != 0 && strcmp(pszName, "ShellExecuteExA") == 0)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&DeclineShellExecute));
    return s_pfnGetProcAddress(hModule, pszName);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
    if (dwReason != DLL_PROCESS_ATTACH || !IsLauncher())
        return TRUE;
    // Each must be in the launcher's import table, or the test would not test what it says.
    bool bPatched = PatchImport("ADVAPI32.dll", "RegCreateKeyExA", reinterpret_cast<void*>(&RefuseCreateKey)) != nullptr;
    s_pfnCreateProcessA = reinterpret_cast<decltype(s_pfnCreateProcessA)>(
        PatchImport("KERNEL32.dll", "CreateProcessA", reinterpret_cast<void*>(&CreateProcessUnelevated)));
    bPatched = bPatched && s_pfnCreateProcessA != nullptr;
    char szShell[16];
    DWORD cch = ::GetEnvironmentVariableA("NORVALY_E2E_SHELL", szShell, sizeof szShell);
    if (cch > 0 && cch < sizeof szShell && strcmp(szShell, "decline") == 0) {
        s_pfnGetProcAddress = reinterpret_cast<decltype(s_pfnGetProcAddress)>(
            PatchImport("KERNEL32.dll", "GetProcAddress", reinterpret_cast<void*>(&GetProcAddressDeclining)));
        bPatched = bPatched && s_pfnGetProcAddress != nullptr;
    }
    // Refusing to load tells the test that the launcher was not changed as it asked.
    return bPatched;
}
