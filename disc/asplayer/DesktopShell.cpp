// The desktop's shell as the starter of a program: the shell's window list gives the
// desktop's browser, its active view the view's dispatch object, and that object's
// application the shell's dispatch interface, whose ShellExecute runs in Explorer's own
// process and so with the player's token.
#include "disc/asplayer/DesktopShell.h"
#include "afx/COwned.h"
#include <exdisp.h>
#include <shldisp.h>
#include <shobjidl.h>
#include <servprov.h>

namespace {

// The GUIDs, written here rather than taken from libuuid (the plug-in links no library
// beyond kernel32).
const CLSID kClsidShellWindows = { 0x9BA05972, 0xF6A8, 0x11CF, { 0xA4, 0x42, 0x00, 0xA0, 0xC9, 0x0A, 0x8F, 0x39 } };
const IID kIidShellWindows = { 0x85CB6900, 0x4D95, 0x11CF, { 0x96, 0x0C, 0x00, 0x80, 0xC7, 0xF4, 0xEE, 0x85 } };
const IID kIidServiceProvider = { 0x6D5140C1, 0x7436, 0x11CE, { 0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA } };
const GUID kSidTopLevelBrowser = { 0x4C96BE40, 0x915C, 0x11CF, { 0x99, 0xD3, 0x00, 0xAA, 0x00, 0x4A, 0xE8, 0x37 } };
const IID kIidShellBrowser = { 0x000214E2, 0x0000, 0x0000, { 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 } };
const IID kIidDispatch = { 0x00020400, 0x0000, 0x0000, { 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 } };
const IID kIidShellFolderViewDual = { 0xE7A1AF80, 0x4D96, 0x11CF, { 0x96, 0x0C, 0x00, 0x80, 0xC7, 0xF4, 0xEE, 0x85 } };
const IID kIidShellDispatch2 = { 0xA4C6892C, 0x3BA9, 0x11D2, { 0x9D, 0xEA, 0x00, 0xC0, 0x4F, 0xB1, 0x61, 0x62 } };

// An interface pointer of our own, released when it goes.
template <class T>
class CInterface {
public:
    CInterface() = default;
    CInterface(const CInterface&) = delete;
    CInterface& operator=(const CInterface&) = delete;
    ~CInterface()
    {
        if (m_p != nullptr)
            m_p->Release();
    }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    void** Out() { return reinterpret_cast<void**>(&m_p); }
    T** OutTyped() { return &m_p; }

private:
    T* m_p = nullptr;
};

inline void ReleaseModule(HMODULE h) { ::FreeLibrary(h); }
using CModule = COwned<HMODULE, &ReleaseModule>;

// The COM and automation functions the route needs, looked up in the DLLs loaded for it.
struct ComFunctions {
    HRESULT (WINAPI* pfnCoInitializeEx)(void*, DWORD);
    void (WINAPI* pfnCoUninitialize)();
    HRESULT (WINAPI* pfnCoCreateInstance)(REFCLSID, IUnknown*, DWORD, REFIID, void**);
    BSTR (WINAPI* pfnSysAllocString)(const OLECHAR*);
    void (WINAPI* pfnSysFreeString)(BSTR);
};

template <class Fn>
bool Look(HMODULE hModule, const char* pszName, Fn& pfn)
{
    pfn = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(hModule, pszName)));
    return pfn != nullptr;
}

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
                                       kIidShellWindows, windows.Out())))
        return false;
    VARIANT vLocation = EmptyVariant();
    VARIANT vRoot = EmptyVariant();
    LONG hwnd = 0;
    CInterface<IDispatch> desktop;
    // S_FALSE: no desktop window in the list (no Explorer shell, as under a replacement
    // shell or a service's desktop).
    if (windows->FindWindowSW(&vLocation, &vRoot, SWC_DESKTOP, &hwnd, SWFO_NEEDDISPATCH,
                              desktop.OutTyped()) != S_OK || desktop.Get() == nullptr)
        return false;
    CInterface<IServiceProvider> provider;
    if (FAILED(desktop->QueryInterface(kIidServiceProvider, provider.Out())))
        return false;
    CInterface<IShellBrowser> browser;
    if (FAILED(provider->QueryService(kSidTopLevelBrowser, kIidShellBrowser, browser.Out())))
        return false;
    CInterface<IShellView> view;
    if (FAILED(browser->QueryActiveShellView(view.OutTyped())))
        return false;
    CInterface<IDispatch> background;
    if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, kIidDispatch, background.Out())))
        return false;
    CInterface<IShellFolderViewDual> folderView;
    if (FAILED(background->QueryInterface(kIidShellFolderViewDual, folderView.Out())))
        return false;
    CInterface<IDispatch> application;
    if (FAILED(folderView->get_Application(application.OutTyped())))
        return false;
    return SUCCEEDED(application->QueryInterface(kIidShellDispatch2, shell.Out()));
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
    CModule ole(::LoadLibraryA("ole32.dll"));
    CModule automation(::LoadLibraryA("oleaut32.dll"));
    ComFunctions com;
    if (ole == nullptr || automation == nullptr ||
        !Look(ole, "CoInitializeEx", com.pfnCoInitializeEx) ||
        !Look(ole, "CoUninitialize", com.pfnCoUninitialize) ||
        !Look(ole, "CoCreateInstance", com.pfnCoCreateInstance) ||
        !Look(automation, "SysAllocString", com.pfnSysAllocString) ||
        !Look(automation, "SysFreeString", com.pfnSysFreeString))
        return FALSE;
    // The setup's thread is usually in a single-threaded apartment already (S_FALSE, which
    // is balanced as S_OK is); another apartment kind (RPC_E_CHANGED_MODE) serves as well
    // for out-of-process calls, and is not ours to end.
    HRESULT hr = com.pfnCoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    bool bStarted = StartWith(com, pszFile, pszDirectory);
    if (SUCCEEDED(hr))
        com.pfnCoUninitialize();
    return bStarted ? TRUE : FALSE;
}
