// Resource identifiers of the program's .rc files.
#pragma once

#define IDR_MAINFRAME            128
#define IDR_TRAY_MENU            129
#define IDD_ABOUTBOX             100
#define IDS_ABOUTBOX             101
#define IDD_APPLICATION_DIALOG   102
#define IDD_SELECT_DIALOG        130
#define IDD_PROCESS_DIALOG       131
#define IDD_EXIT_DIALOG          132
#define IDD_UNINSTALL_SELECT_DIALOG  133
#define IDD_UNINSTALL_PROCESS_DIALOG 134
#define IDD_NOTIFY_DIALOG        135
#define IDD_WARRANT_DIALOG       136

// Controls. The dialogs share numbers: each name says what the number is in its dialog.
#define IDC_BTN_CLOSE            1001  // main window and every prompt
#define IDC_LBL_TITLE            1004  // main window, exit prompt, notice
#define IDC_LBL_WELCOME          1004  // install options page
#define IDC_LBL_WIFI             1005
#define IDC_BTN_INSTALL          1006
#define IDC_LBL_SELECT_DIR       1007
#define IDC_CHK_AGREE            1008
#define IDC_LBL_AGREEMENT        1009
#define IDC_LBL_EXIT_QUESTION    1010
#define IDC_BTN_OK               1011  // exit prompt, notice
#define IDC_BTN_EXIT_CANCEL      1012  // exit prompt
#define IDC_PIC_INSTALL          1012  // install progress page
#define IDC_BTN_ACCEPT           1012  // licence dialog
#define IDC_LBL_INSTALLING       1013
#define IDC_BTN_DONE             1015  // install progress page
#define IDC_BTN_UNINSTALL        1015  // uninstall confirmation page
#define IDC_LBL_QUESTION         1017  // uninstall confirmation page
#define IDC_LBL_NOTICE           1017  // notice
#define IDC_BTN_LICENSE_CANCEL   1018
#define IDC_BTN_UNINSTALL_CANCEL 1019  // uninstall confirmation page
#define IDC_LBL_LICENSE_TITLE    1019  // licence dialog
#define IDC_PIC_UNINSTALL        1020
#define IDC_BTN_UNINSTALL_DONE   1021
#define IDC_LBL_UNINSTALLING     1022
#define IDC_EDIT_LICENSE         1023

// Commands.
#define IDM_ABOUTBOX             0x0010
#define ID_TRAY_EXIT             32772

#ifndef IDC_STATIC
#define IDC_STATIC               (-1)
#endif
