// Setting dialog-refusal.dll's hook on another program's thread: the system loads the DLL
// into that program when the thread first calls the hook.
#include "DialogRefusal.h"

#include <string>

namespace e2e {

namespace {

// dialog-refusal.dll lies beside the running test program.
std::string RefusalDll()
{
    char szModule[MAX_PATH];
    DWORD cch = GetModuleFileNameA(NULL, szModule, MAX_PATH);
    std::string path(szModule, cch < MAX_PATH ? cch : 0);
    return path.substr(0, path.find_last_of('\\') + 1) + "dialog-refusal.dll";
}

}  // namespace

CDialogRefusal::~CDialogRefusal()
{
    if (m_hHook != NULL)
        UnhookWindowsHookEx(m_hHook);
    if (m_hDll != NULL)
        FreeLibrary(m_hDll);
}

::testing::AssertionResult CDialogRefusal::SetOn(const testkit::CProcess& launcher, CWhich which)
{
    const std::string dll = RefusalDll();
    if (m_hDll == NULL)
        m_hDll = LoadLibraryA(dll.c_str());
    if (m_hDll == NULL)
        return ::testing::AssertionFailure() << "cannot load " << dll << ": " << GetLastError();
    const char* pszHook = which == CWhich::FirstDialog ? "RefuseFirstDialog" : "RefuseEveryDialog";
    auto pfnHook = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(GetProcAddress(m_hDll, pszHook)));
    if (pfnHook == NULL)
        return ::testing::AssertionFailure() << dll << " has no " << pszHook;
    m_hHook = SetWindowsHookExA(WH_CBT, pfnHook, m_hDll, launcher.ThreadId());
    if (m_hHook == NULL)
        return ::testing::AssertionFailure() << "cannot hook the launcher's thread: " << GetLastError();
    if (!launcher.Resume())
        return ::testing::AssertionFailure() << "cannot let the launcher run: " << GetLastError();
    return ::testing::AssertionSuccess();
}

}  // namespace e2e
