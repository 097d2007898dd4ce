// Message maps: each class keeps one static, const table of the messages it handles and a
// link to its base class's table; CCmdTarget::FindMessageEntry looks them up. The entry
// macros are type-checked: each names the handler through a static_cast to the signature
// that the message is cracked into, so a handler of the wrong shape does not compile.
#pragma once
#include <windows.h>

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
// One thunk per handler shape. T is the class whose map holds the entry.
template <class T, void (T::*F)()>
LRESULT Void(CCmdTarget* p, UINT, WPARAM, LPARAM) { (static_cast<T*>(p)->*F)(); return 0; }

template <class T, void (T::*F)(UINT, LPARAM)>
LRESULT SysCommand(CCmdTarget* p, UINT, WPARAM w, LPARAM l)
{ (static_cast<T*>(p)->*F)(static_cast<UINT>(w), l); return 0; }

template <class T, HCURSOR (T::*F)()>
LRESULT QueryDragIcon(CCmdTarget* p, UINT, WPARAM, LPARAM)
{ return reinterpret_cast<LRESULT>((static_cast<T*>(p)->*F)()); }

template <class T, void (T::*F)(int, LPDRAWITEMSTRUCT)>
LRESULT DrawItem(CCmdTarget* p, UINT, WPARAM w, LPARAM l)
{ (static_cast<T*>(p)->*F)(static_cast<int>(w), reinterpret_cast<LPDRAWITEMSTRUCT>(l)); return 0; }

// Defined in CWnd.cpp, where CDC and CWnd are complete: wraps the HDC and the control.
LRESULT CallCtlColor(CCmdTarget* p, UINT nMessage, WPARAM w, LPARAM l,
                     HBRUSH (*pfnCall)(CCmdTarget*, CDC*, CWnd*, UINT));
template <class T, HBRUSH (T::*F)(CDC*, CWnd*, UINT)>
HBRUSH CtlColorCall(CCmdTarget* p, CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{ return (static_cast<T*>(p)->*F)(pDC, pWnd, nCtlColor); }
template <class T, HBRUSH (T::*F)(CDC*, CWnd*, UINT)>
LRESULT CtlColor(CCmdTarget* p, UINT m, WPARAM w, LPARAM l)
{ return CallCtlColor(p, m, w, l, &CtlColorCall<T, F>); }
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
      &afx_thunk::Void<ThisClass, static_cast<void (ThisClass::*)()>(&ThisClass::memberFxn)> },
// void memberFxn()
#define ON_BN_CLICKED(id, memberFxn) \
    { WM_COMMAND, WM_COMMAND, BN_CLICKED, (id), \
      &afx_thunk::Void<ThisClass, static_cast<void (ThisClass::*)()>(&ThisClass::memberFxn)> },
// void OnPaint()
#define ON_WM_PAINT() \
    { WM_PAINT, WM_PAINT, 0, 0, \
      &afx_thunk::Void<ThisClass, static_cast<void (ThisClass::*)()>(&ThisClass::OnPaint)> },
// void OnSysCommand(UINT nID, LPARAM lParam)
#define ON_WM_SYSCOMMAND() \
    { WM_SYSCOMMAND, WM_SYSCOMMAND, 0, 0, &afx_thunk::SysCommand<ThisClass, \
      static_cast<void (ThisClass::*)(UINT, LPARAM)>(&ThisClass::OnSysCommand)> },
// HCURSOR OnQueryDragIcon()
#define ON_WM_QUERYDRAGICON() \
    { WM_QUERYDRAGICON, WM_QUERYDRAGICON, 0, 0, &afx_thunk::QueryDragIcon<ThisClass, \
      static_cast<HCURSOR (ThisClass::*)()>(&ThisClass::OnQueryDragIcon)> },
// void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
#define ON_WM_DRAWITEM() \
    { WM_DRAWITEM, WM_DRAWITEM, 0, 0, &afx_thunk::DrawItem<ThisClass, \
      static_cast<void (ThisClass::*)(int, LPDRAWITEMSTRUCT)>(&ThisClass::OnDrawItem)> },
// HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor), for every WM_CTLCOLOR* message
#define ON_WM_CTLCOLOR() \
    { WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC, 0, 0, &afx_thunk::CtlColor<ThisClass, \
      static_cast<HBRUSH (ThisClass::*)(CDC*, CWnd*, UINT)>(&ThisClass::OnCtlColor)> },
