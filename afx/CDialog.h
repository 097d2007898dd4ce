// CDialog: a modal dialog made from a dialog template of the program's resources, with the
// class library's standard handling: OK and Cancel end it, the application's dialog colours
// paint it, F1 asks for help at 0x20000 plus the template number.
#pragma once
#include "afx/CWnd.h"

class CDC;

// Data exchange between a dialog's controls and its members; the launcher binds none.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

class CDialog : public CWnd {
public:
    // A null parent makes the application's main window, if it has one, the owner.
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Creates the dialog, runs it until EndDialog and destroys its window. Returns the end
    // code, or -1 when the template cannot be found or the window cannot be created.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // TRUE while DoModal creates its window, so the window-creation hook can tell our own
    // dialogs from the system's message boxes.
    static BOOL IsCreatingOwnDialog() { return s_pDialogInit != nullptr; }
    DWORD GetHelpContext() const override { return 0x20000 + m_nIDHelp; }

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX) {}
    virtual void OnOK();
    virtual void OnCancel();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnSysCommand(UINT nID, LPARAM lParam) { Default(); }

    BOOL OnCmdMsg(UINT nID, UINT nCode) override;

    DECLARE_MESSAGE_MAP()

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    friend CWnd* CWnd::FromHandlePermanent(HWND hWnd);

    BOOL HandleInitDialog(HWND hWnd);
    void RunModalLoop();
    BOOL PreTranslateMessage(MSG* pMsg);
    void MakeFocusedButtonDefault();

    static CDialog* s_pDialogInit;    // the dialog DoModal is creating, if any
    static CDialog* s_pRunningTop;    // innermost running dialog; m_pOuter links outwards

    HWND FindOwner() const;

    UINT m_nIDHelp;  // the template number; F1 asks for help at 0x20000 plus it
    CDialog* m_pOuter = nullptr;
    BOOL m_bTemplateAtOrigin = FALSE;
    CWnd* m_pParentWnd;
    INT_PTR m_nModalResult = -1;
    BOOL m_bEndModal = FALSE;
    HWND m_hWndLastFocus = nullptr;
};
