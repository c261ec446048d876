#pragma once
// The list editor's template and controls (shared with its resource script).
#define IDD_FRM_LIST 700
#define IDC_LIST_TOOLBAR 701
#define IDC_LIST_CUT 702
#define IDC_LIST_COPY 703
#define IDC_LIST_PASTE 704
#define IDC_LIST_READ 705
#define IDC_LIST_SAVE 706
#define IDC_LIST_LST 707
#define IDC_LIST_ADD 708
#define IDC_LIST_EDIT 709
#define IDC_LIST_DELETE 710
#define IDC_LIST_ADDSEP 711
#define IDC_LIST_LABEL1 712
#define IDC_LIST_UP 713
#define IDC_LIST_DOWN 714
#define IDC_LIST_LEFT 715
#define IDC_LIST_RIGHT 716
