#pragma once
// The clipboard item editor's template and controls (shared with its resource script).
#define IDD_FRM_ADD_CLP 1520
#define IDC_CLP_DESC_LABEL 1521
#define IDC_CLP_DESC 1522
#define IDC_CLP_HOTKEY_LABEL 1523
#define IDC_CLP_HOTKEY 1524
#define IDC_CLP_HOTKEY_USED 1525
#define IDC_CLP_TEXT_LABEL 1526
#define IDC_CLP_TEXT 1527
#define IDC_CLP_KEYS_LABEL 1528
#define IDC_CLP_KEYS 1529
#define IDC_CLP_INSERT_KEY 1530
#define IDC_CLP_AUTO_PASTE 1531
#define IDC_CLP_PASTE_CTRLV 1532
#define IDC_CLP_PASTE_KEYS 1533
#define IDC_CLP_HELP 1534
