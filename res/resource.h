// Resource and control numbers of INSTALL.EXE, shared by the resource script and the code.
#pragma once

#define IDD_ABOUTBOX        100
#define IDS_ABOUTBOX        101
#define IDD_INSTALL_DIALOG  102
#define IDR_MAINFRAME       128
#define IDD_PLAY_DIALOG     131
#define IDB_TITLE           135

// System-menu command of the About item; the low four bits stay clear for the system.
#define IDM_ABOUTBOX        0x0010

#define IDC_UNINSTALL       3
#define IDC_START           1000
#define IDC_INSTALL         1002
