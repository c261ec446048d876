#pragma once
// How the bar leaves the way and comes back: the reduce and fade animations, the hole on
// Shift, keeping the bar on top, and the position timer's housekeeping.
#include <windows.h>

#include <cstdint>

// Window timers of the bar, beside the position timer.
inline constexpr UINT_PTR kTimPos = 1;
inline constexpr UINT_PTR kTimAutoreduce = 2;
inline constexpr UINT_PTR kTimCheckHole = 3;
inline constexpr UINT kAutoreduceMs = 667;

extern bool MadeTopmost;     // the keep-on-top check made the bar topmost
extern bool FgWasFullscreen; // the foreground window was fullscreen at the last foreground change

// Builds the bar and shows it for the first time, at the screen's top edge.
void FirstShow();

// The position timer: saves pending settings and keeps the bar in shape.
void SaveQikoINI_in1s();
// Marks the settings as changed; the position timer writes them a second later.
void RequestSave();
// Fast (200 ms) and one-second intervals start the timer anew; slow (5 s) only changes it.
void TimPosSetFast();
void TimPosSetOneSecond();
void TimPosSetSlow();
void StopBarTimers();

// Layered windows (fading, a transparent line) exist on this system.
bool LayeredAvailable();

// Timer ticks of the bar window.
void timPos_Timer();
void timAutoreduce_Timer();
void timCheckHole_Timer();

// Restarts the reduce delay (unless the bar is busy) and makes sure the position timer runs.
void StartBarTimers();

// Hides the bar to the one-pixel line, sliding one pixel per 7 ms with SoftRed.
void ReduceNow();
// Moves the window at once to the reduced position: top -BarHeight, height BarHeight + 1.
void reduceTo1();
// Brings a reduced or faded bar back to top 0; startTimers restarts the bar timers after.
void scrollRestore(bool startTimers);
// Fades the opacity in to 255 or out to the faded opacity of TransparencyIdx, in 10 ms steps.
void FadeNow(bool fadeIn);
// Opens the hole at the pointer (window coordinates), growing it when none was open.
void CreateHole(int x, int y);
// Gives the window its bar region back.
void RemoveHole();
// Makes the bar (and with TaskbarTop the taskbar) topmost unless a fullscreen program, a menu
// or a window that must stay uncovered is in the way.
void KeepOnTopCheck();
// Gives up the topmost state the keep-on-top check took, behind the foreground window.
void DropFromTop();
// A window was created or activated somewhere: the fullscreen watch, and when the foreground
// changed, the topmost state and the placement that go with it.
void BarForegroundChange();

// A mouse move at (x, y) in window coordinates: with Hole on and the point changed, the hole
// timer is armed at its idle interval.
void ArmHoleOnMove(int x, int y);
// Puts the bar on top of the other topmost windows without activating it.
void MakeBarTopmost();
// The same, and with TaskbarTop the taskbar too.
void MakeBarAndTaskbarTopmost();
// The fullscreen watch changed AutoRed and LineColor: the derived flags, the colour and the
// place follow them.
void OnFullscreenBesideBarChanged();
