// The desktop's shell as the starter of a program: the shell's window list gives the
// desktop's browser, its active view the view's dispatch object, and that object's
// application the shell's dispatch interface, whose ShellExecute runs in Explorer's own
// process and so with the player's token.
#include "disc/asplayer/DesktopShell.h"
#include "afx/CComApartment.h"
#include "afx/CInterface.h"
#include "afx/CModule.h"
#include <exdisp.h>
#include <shldisp.h>
#include <shobjidl.h>
#include <servprov.h>

namespace {

// The class and the service ids, written here rather than taken from libuuid (the plug-in
// links no library beyond kernel32); the interfaces' ids come with their declarations.
const CLSID kClsidShellWindows = { 0x9BA05972, 0xF6A8, 0x11CF, { 0xA4, 0x42, 0x00, 0xA0, 0xC9, 0x0A, 0x8F, 0x39 } };
const GUID kSidTopLevelBrowser = { 0x4C96BE40, 0x915C, 0x11CF, { 0x99, 0xD3, 0x00, 0xAA, 0x00, 0x4A, 0xE8, 0x37 } };

// The COM and automation functions the route needs, looked up in the DLLs loaded for it.
struct ComFunctions {
    HRESULT (WINAPI* pfnCoCreateInstance)(REFCLSID, IUnknown*, DWORD, REFIID, void**);
    BSTR (WINAPI* pfnSysAllocString)(const OLECHAR*);
    void (WINAPI* pfnSysFreeString)(BSTR);
};

// A BSTR of an ANSI text (code page of the system, as the setup's texts are), freed when
// it goes.
class CBstr {
public:
    CBstr(const ComFunctions& com, const char* psz) : m_com(com)
    {
        int cch = ::MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
        if (cch <= 0 || cch > MAX_PATH)
            return;
        WCHAR szWide[MAX_PATH];
        if (::MultiByteToWideChar(CP_ACP, 0, psz, -1, szWide, MAX_PATH) == cch)
            m_bstr = m_com.pfnSysAllocString(szWide);
    }
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;
    ~CBstr()
    {
        if (m_bstr != nullptr)
            m_com.pfnSysFreeString(m_bstr);
    }
    BSTR Get() const { return m_bstr; }

private:
    const ComFunctions& m_com;
    BSTR m_bstr = nullptr;
};

VARIANT StringVariant(BSTR bstr)
{
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = bstr;
    return v;
}

VARIANT EmptyVariant()
{
    VARIANT v;
    v.vt = VT_EMPTY;
    v.llVal = 0;
    return v;
}

// The shell's dispatch interface of the desktop's view, in the apartment of the caller.
bool DesktopShellDispatch(const ComFunctions& com, CInterface<IShellDispatch2>& shell)
{
    CInterface<IShellWindows> windows;
    if (FAILED(com.pfnCoCreateInstance(kClsidShellWindows, nullptr, CLSCTX_LOCAL_SERVER,
                                       IID_PPV_ARGS(windows.Out()))))
        return false;
    VARIANT vLocation = EmptyVariant();
    VARIANT vRoot = EmptyVariant();
    LONG hwnd = 0;
    CInterface<IDispatch> desktop;
    // S_FALSE: no desktop window in the list (no Explorer shell, as under a replacement
    // shell or a service's desktop).
    if (windows->FindWindowSW(&vLocation, &vRoot, SWC_DESKTOP, &hwnd, SWFO_NEEDDISPATCH,
                              desktop.Out()) != S_OK || desktop.Get() == nullptr)
        return false;
    CInterface<IServiceProvider> provider;
    if (FAILED(desktop->QueryInterface(IID_PPV_ARGS(provider.Out()))))
        return false;
    CInterface<IShellBrowser> browser;
    if (FAILED(provider->QueryService(kSidTopLevelBrowser, IID_PPV_ARGS(browser.Out()))))
        return false;
    CInterface<IShellView> view;
    if (FAILED(browser->QueryActiveShellView(view.Out())))
        return false;
    CInterface<IDispatch> background;
    if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_PPV_ARGS(background.Out()))))
        return false;
    CInterface<IShellFolderViewDual> folderView;
    if (FAILED(background->QueryInterface(IID_PPV_ARGS(folderView.Out()))))
        return false;
    CInterface<IDispatch> application;
    if (FAILED(folderView->get_Application(application.Out())))
        return false;
    return SUCCEEDED(application->QueryInterface(IID_PPV_ARGS(shell.Out())));
}

bool StartWith(const ComFunctions& com, const char* pszFile, const char* pszDirectory)
{
    CInterface<IShellDispatch2> shell;
    if (!DesktopShellDispatch(com, shell))
        return false;
    CBstr file(com, pszFile);
    CBstr directory(com, pszDirectory);
    if (file.Get() == nullptr || directory.Get() == nullptr)
        return false;
    VARIANT vShow;
    vShow.vt = VT_I4;
    vShow.lVal = SW_SHOWNORMAL;
    // No arguments and the default verb, as a double-click.
    return SUCCEEDED(shell->ShellExecute(file.Get(), EmptyVariant(), StringVariant(directory.Get()),
                                         EmptyVariant(), vShow));
}

}  // namespace

BOOL StartThroughDesktopShell(const char* pszFile, const char* pszDirectory)
{
    CModule ole("ole32.dll");
    CModule automation("oleaut32.dll");
    ComFunctions com;
    if (!ole.GetProc("CoCreateInstance", com.pfnCoCreateInstance) ||
        !automation.GetProc("SysAllocString", com.pfnSysAllocString) ||
        !automation.GetProc("SysFreeString", com.pfnSysFreeString))
        return FALSE;
    // The setup's thread is usually in a single-threaded apartment already; left before the
    // DLLs are freed.
    CComApartment apartment(ole);
    return StartWith(com, pszFile, pszDirectory) ? TRUE : FALSE;
}
