// Must not compile: OnSysCommand takes the wrong arguments for ON_WM_SYSCOMMAND.
#include "afx/CWnd.h"

class CWrong : public CWnd {
public:
    void OnSysCommand(int nID) {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWrong, CWnd)
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()
