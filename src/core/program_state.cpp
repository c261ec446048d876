/*
 * Keeps one ProgramState in a function-local static and binds the global names to its members, so
 * a write through either is seen through both.
 */
#include "core/program_state.h"

ProgramState& TransitionalState() {
    static ProgramState state;
    return state;
}

// The first call constructs the state, so it exists before any reference here is bound; static
// initialisers elsewhere cannot count on these references being bound yet.
ItemLists& Lists = TransitionalState().Lists;
Item& CurItem = TransitionalState().CurItem;
Options& Opt = TransitionalState().Opt;
bool& IsEnglish = TransitionalState().IsEnglish;

std::wstring& AppPath = TransitionalState().AppPath;
std::wstring& ExePath = TransitionalState().ExePath;
std::wstring& IniPath = TransitionalState().IniPath;

bool& IsNT = TransitionalState().Sys.IsNT;
bool& IsNT4 = TransitionalState().Sys.IsNT4;
bool& IsWin2000 = TransitionalState().Sys.IsWin2000;
bool& IsWinXP = TransitionalState().Sys.IsWinXP;
bool& IsWin95 = TransitionalState().Sys.IsWin95;
bool& ForegroundLock = TransitionalState().Sys.ForegroundLock;

bool& SavePending = TransitionalState().SavePending;
bool& LowColorSeen = TransitionalState().LowColorSeen;
bool& Exiting = TransitionalState().Exiting;
bool& ClosedManually = TransitionalState().ClosedManually;
bool& BarBusy = TransitionalState().BarBusy;
