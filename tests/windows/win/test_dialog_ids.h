/*
 * Distinct ids for a test dialog and three controls in it.
 */
#pragma once
#define IDD_TEST_DIALOG 900
#define IDC_TEST_EDIT 901
#define IDC_TEST_CHECK 902
#define IDC_TEST_COMBO 903
