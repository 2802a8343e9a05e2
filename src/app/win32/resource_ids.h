#pragma once

// Resource and control ids shared by the resource script and the code (plain defines: the
// resource compiler reads this file too).
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_PROGRESS 1000
#define IDC_STATUS 1001
// Items the code never addresses.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
// The About entry of the system menu; system-menu commands keep their low four bits free.
#define IDM_ABOUTBOX 0x0010
