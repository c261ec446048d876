#pragma once
// The item editor's template, controls and pictures (shared with its resource script).
#define IDD_FRM_ADDB 500
#define IDC_ADDB_DESC_LABEL 501
#define IDC_ADDB_DESC 502
#define IDC_ADDB_PATH_LABEL 503
#define IDC_ADDB_PATH 504
#define IDC_ADDB_SEARCH 505
#define IDC_ADDB_WRKDIR_LABEL 506
#define IDC_ADDB_WRKDIR 507
#define IDC_ADDB_BRWS_FOLDER 508
#define IDC_ADDB_STYLE_FRAME 509
#define IDC_ADDB_STYLE0 510
#define IDC_ADDB_STYLE1 511
#define IDC_ADDB_STYLE2 512
#define IDC_ADDB_STYLE3 513
#define IDC_ADDB_FORCE 514
#define IDC_ADDB_ACTIVATE 515
#define IDC_ADDB_TITLE_LABEL 516
#define IDC_ADDB_TITLE 517
#define IDC_ADDB_GETAPP 518
#define IDC_ADDB_HOTKEY_LABEL 519
#define IDC_ADDB_HOTKEY 520
#define IDC_ADDB_HOTKEY_USED 521
#define IDC_ADDB_TOOL_LABEL 522
#define IDC_ADDB_TOOL 523
#define IDC_ADDB_ICON_LABEL 524
#define IDC_ADDB_STRIP 525
#define IDC_ADDB_PREVIEW 526
#define IDC_ADDB_APPICON_LABEL 527
#define IDC_ADDB_APPICON 528
#define IDC_ADDB_BRWS_ICON 529
// The window class of the icon strip, registered before the dialog is made.
#define QIKO_ICON_STRIP_CLASS L"QikoIconStrip"
