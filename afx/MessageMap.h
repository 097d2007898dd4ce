// Message maps: each class keeps one static, const table of the messages it handles and a
// link to its base class's table; CCmdTarget::FindMessageEntry looks them up. The entry
// macros are type-checked: the thunk of each entry asserts that the handler has exactly the
// signature its message is cracked into, so a handler of the wrong shape does not compile.
#pragma once
#include <windows.h>
#include <type_traits>

class CCmdTarget;

// Calls the handler for one message; wParam and lParam are handed on as they came.
typedef LRESULT (*AFX_MSG_THUNK)(CCmdTarget* pTarget, UINT nMessage, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;      // first message of the entry (WM_COMMAND for commands)
    UINT nLastMessage;  // last message of the entry, for ranges such as WM_CTLCOLOR*
    UINT nCode;         // notification code, for WM_COMMAND
    UINT nID;           // control or command number, for WM_COMMAND
    AFX_MSG_THUNK pfnThunk;  // null in the closing entry
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CDC;
class CWnd;

namespace afx_thunk {
// The class and the signature of a member function pointer.
template <class M> struct Member;
template <class C, class R, class... A> struct Member<R (C::*)(A...)> {
    using Class = C;
    using Signature = R(A...);
};
// True when F is a member of T (or of a base of T) with exactly the signature Sig.
template <class T, auto F, class Sig>
constexpr bool kFits = std::is_same_v<typename Member<decltype(F)>::Signature, Sig> &&
                       std::is_base_of_v<typename Member<decltype(F)>::Class, T>;

// One thunk per handler shape. T is the class whose map holds the entry, F its handler.
template <class T, auto F>
LRESULT Void(CCmdTarget* p, UINT, WPARAM, LPARAM)
{
    static_assert(kFits<T, F, void()>, "the handler must be void ()");
    (static_cast<T*>(p)->*F)();
    return 0;
}

template <class T, auto F>
LRESULT SysCommand(CCmdTarget* p, UINT, WPARAM w, LPARAM l)
{
    static_assert(kFits<T, F, void(UINT, LPARAM)>, "the handler must be void (UINT, LPARAM)");
    (static_cast<T*>(p)->*F)(static_cast<UINT>(w), l);
    return 0;
}

template <class T, auto F>
LRESULT QueryDragIcon(CCmdTarget* p, UINT, WPARAM, LPARAM)
{
    static_assert(kFits<T, F, HCURSOR()>, "the handler must be HCURSOR ()");
    return reinterpret_cast<LRESULT>((static_cast<T*>(p)->*F)());
}

template <class T, auto F>
LRESULT DrawItem(CCmdTarget* p, UINT, WPARAM w, LPARAM l)
{
    static_assert(kFits<T, F, void(int, LPDRAWITEMSTRUCT)>,
                  "the handler must be void (int, LPDRAWITEMSTRUCT)");
    (static_cast<T*>(p)->*F)(static_cast<int>(w), reinterpret_cast<LPDRAWITEMSTRUCT>(l));
    return 0;
}

// Defined in CWnd.cpp, where CDC and CWnd are complete: wraps the HDC and the control.
LRESULT CallCtlColor(CCmdTarget* p, UINT nMessage, WPARAM w, LPARAM l,
                     HBRUSH (*pfnCall)(CCmdTarget*, CDC*, CWnd*, UINT));
template <class T, auto F>
HBRUSH CtlColorCall(CCmdTarget* p, CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    static_assert(kFits<T, F, HBRUSH(CDC*, CWnd*, UINT)>,
                  "the handler must be HBRUSH (CDC*, CWnd*, UINT)");
    return (static_cast<T*>(p)->*F)(pDC, pWnd, nCtlColor);
}
template <class T, auto F>
LRESULT CtlColor(CCmdTarget* p, UINT m, WPARAM w, LPARAM l)
{
    return CallCtlColor(p, m, w, l, &CtlColorCall<T, F>);
}
}  // namespace afx_thunk

// In the class declaration.
#define DECLARE_MESSAGE_MAP()                                   \
protected:                                                      \
    static const AFX_MSGMAP* GetThisMessageMap();               \
    const AFX_MSGMAP* GetMessageMap() const override;

// In the source file, around the entries.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                  \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                             \
    {                                                                           \
        using ThisClass [[maybe_unused]] = theClass;                            \
        using TheBaseClass = baseClass;                                         \
        static const AFX_MSGMAP_ENTRY s_entries[] = {

#define END_MESSAGE_MAP()                                                       \
            { 0, 0, 0, 0, nullptr }                                             \
        };                                                                      \
        static const AFX_MSGMAP s_map = { &TheBaseClass::GetThisMessageMap, s_entries }; \
        return &s_map;                                                          \
    }

// void memberFxn()
#define ON_COMMAND(id, memberFxn) \
    { WM_COMMAND, WM_COMMAND, 0, (id), \
      &afx_thunk::Void<ThisClass, &ThisClass::memberFxn> },
// void memberFxn()
#define ON_BN_CLICKED(id, memberFxn) \
    { WM_COMMAND, WM_COMMAND, BN_CLICKED, (id), \
      &afx_thunk::Void<ThisClass, &ThisClass::memberFxn> },
// void OnPaint()
#define ON_WM_PAINT() \
    { WM_PAINT, WM_PAINT, 0, 0, \
      &afx_thunk::Void<ThisClass, &ThisClass::OnPaint> },
// void OnSysCommand(UINT nID, LPARAM lParam)
#define ON_WM_SYSCOMMAND() \
    { WM_SYSCOMMAND, WM_SYSCOMMAND, 0, 0, &afx_thunk::SysCommand<ThisClass, \
      &ThisClass::OnSysCommand> },
// HCURSOR OnQueryDragIcon()
#define ON_WM_QUERYDRAGICON() \
    { WM_QUERYDRAGICON, WM_QUERYDRAGICON, 0, 0, &afx_thunk::QueryDragIcon<ThisClass, \
      &ThisClass::OnQueryDragIcon> },
// void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
#define ON_WM_DRAWITEM() \
    { WM_DRAWITEM, WM_DRAWITEM, 0, 0, &afx_thunk::DrawItem<ThisClass, \
      &ThisClass::OnDrawItem> },
// void OnSysColorChange()
#define ON_WM_SYSCOLORCHANGE() \
    { WM_SYSCOLORCHANGE, WM_SYSCOLORCHANGE, 0, 0, \
      &afx_thunk::Void<ThisClass, &ThisClass::OnSysColorChange> },
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
// void OnDpiChanged(): the window's new resolution shows in its controls' new places once
// the system's handling (Default) has moved them
#define ON_WM_DPICHANGED() \
    { WM_DPICHANGED, WM_DPICHANGED, 0, 0, \
      &afx_thunk::Void<ThisClass, &ThisClass::OnDpiChanged> },
// HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor), for every WM_CTLCOLOR* message
#define ON_WM_CTLCOLOR() \
    { WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC, 0, 0, &afx_thunk::CtlColor<ThisClass, \
      &ThisClass::OnCtlColor> },
