#pragma once
// The about dialog's template, controls and cursors (shared with its resource script).
#define IDD_FRM_ABOUT 300
#define IDC_ABOUT_APP 301
#define IDC_ABOUT_BUILD 302
#define IDC_ABOUT_FRAME 303
#define IDC_ABOUT_MAKER 304
#define IDC_ABOUT_MAIL 305
#define IDC_ABOUT_WEB 306
