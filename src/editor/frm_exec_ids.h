#pragma once
// The run dialog's template and controls (shared with its resource script).
#define IDD_FRM_EXEC 200
#define IDC_EXEC_PATH 201
#define IDC_EXEC_SEARCH 202
