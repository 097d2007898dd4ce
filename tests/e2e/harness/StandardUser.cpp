// Loading a DLL of the tests into a running launcher: its path written into the launcher's
// memory, and LoadLibraryA started there as a thread on it.
#include "StandardUser.h"

#include "CWait.h"

#include <string>

namespace e2e {

namespace {

// A DLL beside the running test program.
std::string DllBesideTests(const char* pszName)
{
    char szModule[MAX_PATH];
    DWORD cch = GetModuleFileNameA(NULL, szModule, MAX_PATH);
    std::string path(szModule, cch < MAX_PATH ? cch : 0);
    return path.substr(0, path.find_last_of('\\') + 1) + pszName;
}

}  // namespace

::testing::AssertionResult AnswerAsStandardUser(const testkit::CProcess& launcher)
{
    return LoadIntoLauncher(launcher, "uac-answers.dll");
}

::testing::AssertionResult LoadIntoLauncher(const testkit::CProcess& launcher, const char* pszDll)
{
    const std::string dll = DllBesideTests(pszDll);
    HANDLE hProcess = launcher.Handle();
    void* pRemote = VirtualAllocEx(hProcess, NULL, dll.size() + 1, MEM_COMMIT | MEM_RESERVE,
                                   PAGE_READWRITE);
    if (pRemote == NULL || !WriteProcessMemory(hProcess, pRemote, dll.c_str(), dll.size() + 1, NULL))
        return ::testing::AssertionFailure() << "cannot write into the launcher: " << GetLastError();
    // kernel32 lies at the same address in every process of this system.
    auto pfnLoadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryA")));
    HANDLE hThread = CreateRemoteThread(hProcess, NULL, 0, pfnLoadLibrary, pRemote, 0, NULL);
    if (hThread == NULL)
        return ::testing::AssertionFailure() << "cannot start a thread in the launcher: " << GetLastError();
    DWORD dwModule = 0;
    bool bEnded = WaitForSingleObject(hThread, testkit::CWait::kTimeout) == WAIT_OBJECT_0;
    GetExitCodeThread(hThread, &dwModule);
    CloseHandle(hThread);
    VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    if (!bEnded || dwModule == 0)
        return ::testing::AssertionFailure() << dll << " did not load into the launcher (or found "
                                             << "none of the calls it changes in its import table)";
    return ::testing::AssertionSuccess();
}

}  // namespace e2e
