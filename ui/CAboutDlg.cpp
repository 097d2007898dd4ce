/*
 * Ties the dialog to template IDD_ABOUTBOX and adds no message handlers.
 */
#include "ui/CAboutDlg.h"
#include "res/resource.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()
