// Resource and control numbers of INSTALL.EXE, shared by the resource script and the code.
#pragma once

#define IDD_ABOUTBOX        100
#define IDS_ABOUTBOX        101
#define IDD_INSTALL_DIALOG  102
#define IDR_MAINFRAME       128
#define IDD_PLAY_DIALOG     131
#define IDB_TITLE           135
// The title picture at 1.5 and 2 times its size, where the disc has them (the launcher
// scales bitmap 135 where it has not).
#define IDB_TITLE_150       136
#define IDB_TITLE_200       137

// System-menu command of the About item; the low four bits stay clear for the system.
#define IDM_ABOUTBOX        0x0010

#define IDC_UNINSTALL       3
#define IDC_START           1000
#define IDC_INSTALL         1002
// The title picture's place in the dialog, named after the game for screen readers.
#define IDC_TITLE           1003
