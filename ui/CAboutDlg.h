// The About box: the icon, what the program installs, the publisher's notice and OK. All
// its behaviour is CDialog's.
#pragma once
#include "afx/CDialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

protected:
    void DoDataExchange(CDataExchange* pDX) override {}

    DECLARE_MESSAGE_MAP()
};
