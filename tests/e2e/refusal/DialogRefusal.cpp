// dialog-refusal.dll: a computer-based-training hook that the end-to-end tests set on a
// launcher's main thread before it runs, as a program of the player's that polices windows
// can. It cancels the creation of dialog windows (class #32770), so that the launcher meets a
// dialog that cannot be made. Under Wine no desktop or window station the tests can make
// refuses a window (every access is granted), so this is how a test gets one.
// - RefuseFirstDialog: only the first dialog the thread creates; a message box after it
//   appears.
// - RefuseEveryDialog: every dialog, message boxes included.
#include <windows.h>

namespace {

// Each process that runs the hook gets its own copy.
LONG s_nDialogs = 0;

bool IsDialogClass(LPCSTR pszClass)
{
    if (IS_INTRESOURCE(pszClass))
        return LOWORD(reinterpret_cast<ULONG_PTR>(pszClass)) == 0x8002;
    return lstrcmpiA(pszClass, "#32770") == 0;
}

// True for the creation of a dialog window: the hook's return value 1 cancels it.
bool IsDialogCreation(int nCode, LPARAM lParam)
{
    return nCode == HCBT_CREATEWND
        && IsDialogClass(reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->lpszClass);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK RefuseFirstDialog(int nCode, WPARAM wParam,
                                                                   LPARAM lParam)
{
    if (IsDialogCreation(nCode, lParam) && InterlockedIncrement(&s_nDialogs) == 1)
        return 1;
    return CallNextHookEx(NULL, nCode, wParam, lParam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK RefuseEveryDialog(int nCode, WPARAM wParam,
                                                                   LPARAM lParam)
{
    if (IsDialogCreation(nCode, lParam))
        return 1;
    return CallNextHookEx(NULL, nCode, wParam, lParam);
}
