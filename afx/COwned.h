// COwned: the one shape of the class library's owning wrappers. It holds a handle (or a heap
// block) of its own, releases it in its destructor, and can be moved but not copied, so at
// any time exactly one object answers for each handle.
#pragma once
#include <windows.h>

template <class T, void (*pfnRelease)(T)>
class COwned {
public:
    COwned() = default;
    explicit COwned(T h) : m_h(h) {}
    COwned(COwned&& other) noexcept : m_h(other.Detach()) {}
    COwned& operator=(COwned&& other) noexcept
    {
        Attach(other.Detach());
        return *this;
    }
    ~COwned() { Close(); }

    operator T() const { return m_h; }
    // Takes over h, releasing the one held before.
    void Attach(T h)
    {
        Close();
        m_h = h;
    }
    // Gives up the handle without releasing it.
    T Detach()
    {
        T h = m_h;
        m_h = nullptr;
        return h;
    }
    void Close()
    {
        if (m_h != nullptr)
            pfnRelease(m_h);
        m_h = nullptr;
    }

private:
    T m_h = nullptr;
};

namespace afx_release {
inline void Palette(HPALETTE h) { ::DeleteObject(h); }
inline void Window(HWND h) { ::DestroyWindow(h); }
inline void Brush(HBRUSH h) { ::DeleteObject(h); }
inline void Hook(HHOOK h) { ::UnhookWindowsHookEx(h); }
inline void CharArray(char* p) { delete[] p; }
inline void RegKey(HKEY h) { ::RegCloseKey(h); }
inline void KernelHandle(HANDLE h) { ::CloseHandle(h); }
}  // namespace afx_release

// A palette made with CreatePalette.
using CPalette = COwned<HPALETTE, &afx_release::Palette>;
// A window made with CreateWindowEx or CreateDialog*, destroyed with DestroyWindow.
using CWindowHandle = COwned<HWND, &afx_release::Window>;
// A brush made with CreateSolidBrush and the like.
using CBrush = COwned<HBRUSH, &afx_release::Brush>;
// A hook set with SetWindowsHookEx.
using CHook = COwned<HHOOK, &afx_release::Hook>;
// A block made with new char[].
using CCharArray = COwned<char*, &afx_release::CharArray>;
// A registry key opened with RegCreateKeyEx or RegOpenKeyEx.
using CRegKey = COwned<HKEY, &afx_release::RegKey>;
// A kernel object's handle (process, thread, token, event) closed with CloseHandle; not for
// the file functions' handles, whose failure value is INVALID_HANDLE_VALUE.
using CHandle = COwned<HANDLE, &afx_release::KernelHandle>;
