#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bar/bar_host.h"
#include "bar/bar_tooltip.h"
#include "bar/drag_rules.h"
#include "bar/frm_buttons_layout.h"
#include "bar/frm_buttons_mouse.h"
#include "bar/geometry.h"
#include "bar/mouse_rules.h"
#include "bar/show_hide_steps.h"
#include "bar/template_strip.h"
#include "core/dpi_scale.h"
#include "core/screen_choice.h"
#include "core/program_state.h"
#include "launch/execute.h"
#include "launch/icon_store_rules.h"
#include "win/ole_drag.h"
#include "win/win_handles.h"
#include "win/window_rules.h"

// The bar window: a row of buttons along the top edge of the screen.
inline constexpr wchar_t kBarClassName[] = L"QikoBarWindow";
inline constexpr wchar_t kBarTitle[] = L"Qiko";
// wParam of the WM_CLOSE a newer instance sends.
inline constexpr WPARAM kCloseFromNewInstance = 0x01010101;

// The built-in picture surfaces of the bar, for the menus that draw the same icons.
struct BuiltInIconStrips {
    HDC icons = nullptr;       // "II": the 200 built-in item icons
    HDC masks = nullptr;       // "IM": their masks, white = transparent
    HDC smallIcons = nullptr;  // "SI": the menus' 16 icons
    HDC smallMasks = nullptr;  // "SM": their masks
};

// A drag on the bar: the drag of a button under way, a press whose drag is over while the button
// is still held (no second drag starts before it is let go), when something was last dragged over
// the bar (which keeps the line from restoring the bar), and what the drag over the bar offers.
struct BarDrag {
    enum class Phase { None, Held, Dragging };
    Phase phase = Phase::None;
    ULONGLONG lastOverTick = 0;
    std::int32_t source = -1;         // the slot whose button is dragged
    DragOverState over;               // the drop position and effect of the last drag-over
    DragData data = DragData::None;   // what the data over the bar offers
    std::int32_t entries = 0;         // how many files, addresses or shell items it holds
    bool droppedWithCtrl = false;     // the bar's own button was dropped on it with Ctrl held
    bool Dragging() const noexcept { return phase == Phase::Dragging; }
};

// The bar window and everything it keeps: its geometry, its pictures, its show-and-hide and mouse
// state. Its procedures live in files by concern (frm_buttons_layout.cpp, _pictures, _show_hide,
// _mouse, _popups); the program's state it reads and changes is the one handed in.
class frmButtons : private DropTargetSink, private DropSourceSink {
public:
    frmButtons(BarHost& host, ProgramState& state) noexcept : m_host(host), m_state(state) {}
    // Destroys the window when it is still there.
    ~frmButtons();
    frmButtons(const frmButtons&) = delete;
    frmButtons& operator=(const frmButtons&) = delete;

    static bool RegisterClasses(HINSTANCE instance);
    // Creates the window; its creation runs the host's start sequence. Null when either failed.
    HWND Create(HINSTANCE instance);

    HWND Window() const noexcept { return m_wnd; }
    // The hidden child (picTmp) that receives the shell library's notifications.
    HWND NotifyWindow() const noexcept { return m_picTmp; }
    BarHost& Host() const noexcept { return m_host; }
    ProgramState& State() const noexcept { return m_state; }

    // A top-level window was created or activated anywhere; counted for tests.
    void OnWindowNotification(HWND window, bool fromLibrary);
    unsigned long WindowNotificationCount() const noexcept { return m_notifications; }
    HWND LastNotifiedWindow() const noexcept { return m_lastNotified; }

    // --- geometry over the buttons list (frm_buttons_layout.cpp) ---
    bool IsSeparatorItem(std::int32_t i) const;
    std::int32_t ButtonWidth(std::int32_t i) const;
    std::int32_t ButtonLeft(std::int32_t i);
    std::int32_t ButtonRight(std::int32_t i);
    std::int32_t BarContentWidth();
    std::int32_t ButtonAt(std::int32_t x);
    // How many times the slot table was summed: the layout's work, counted without a clock.
    std::uint64_t SlotTableBuilds() const noexcept { return m_slots.Builds(); }

    // --- layout (frm_buttons_layout.cpp) ---
    // Reads the window's rectangle into BarRect.
    void RefreshBarRect();
    // Moves and sizes the window without touching its stacking or activation, then reads it back.
    void PlaceBar(int left, int top, int width, int height);
    // Builds the bar image and its derived values; tryCache is cleared when the colours changed.
    void BarCreate(bool& tryCache);
    // Places and sizes the window for the current row; delta is added to the scroll offset of a
    // row wider than the screen (minus a slot's width when that slot was removed).
    void BarResize(std::int32_t delta);
    // Replaces the bar image by one of newWidth that repeats the old image from x 0 rightwards.
    void HBarResize(std::int32_t newWidth);
    // Applies a changed right gap.
    void SetBarRight();
    std::int32_t getNewBarRight() const;
    // Puts the window at the top edge, shown or reduced as the options ask.
    void setBarPos();
    // Computes and applies the window region (separator holes with SepColor 4).
    void SetRgn();
    // Copies the bar image into the window's image and sets the layered style; refresh repaints.
    void BarRedraw(bool refresh);
    // Scrolls a row wider than the screen while the pointer rests on the left or right screen edge.
    void BarMoveLeftRight();
    // The pointer is on the left or right edge of the bar's screen.
    bool MouseOnBorder(bool right) const;
    // The pointer is not left of the window and not below its height (the right gap counts).
    bool MouseOnBar() const;
    // Asks the windows along the line from (x1, y1) to (x2, y2) to repaint; how many were asked.
    int RepaintWindowsUnder(int x1, int y1, int x2, int y2, int step) const;
    // The window background from LineColor; the window's image is cleared to it.
    void SetBarBackColor();
    // Applies the opacity to the layered window and remembers it.
    void SetAlphaValue(int alpha);
    // The bar's own region (window coordinates): the window shows it, cut to the bar's screen
    // while part of the window would show on another screen.
    void ApplyWindowRegion(UniqueRegion region);
    // Cuts the window to its screen, or ends the cut, for where the window is now.
    void UpdateScreenCut();
    // Options changed (the options dialog's OK): the templates, the bar image and the window
    // follow them, a reduced bar keeps its line at the new height, the bar moves to the screen
    // now chosen and the tooltip is switched as the option says.
    void ApplyOptions();
    // WM_PAINT: the window's image, the background colour where the image ends.
    void PaintBar(HDC dc, const RECT& area) const;
    void OnDisplayChange();
    void OnNonClientMetricsChange();
    // --- the bar's screen (frm_buttons_layout.cpp) ---
    // Reads the screens connected now; the bar's screen is looked for among them.
    void RefreshMonitors();
    // The screen the option and the pointer ask for among the screens last read, made the bar's
    // screen (Screen, ScreenDevice); null when the system reports none.
    const MonitorFacts* SelectScreen(std::optional<POINT> pointer);
    // Reads the screens, selects the bar's and moves the bar there at that screen's DPI; the
    // options dialog's OK and the screen watch call it. True when the bar changed screens.
    bool PlaceOnChosenScreen();
    // The screen watch runs while the option follows the pointer and more than one screen is
    // connected; every other choice stops it.
    void UpdateScreenWatch();
    void timScreenWatch_Timer();
    // Reads the bar's screen's rectangle again (a resolution change), keeping the screen.
    void RefreshScreenRect();
    // Takes the DPI of the screen the bar is on. When it differs from the one the bar was built
    // for, every surface, the bar and the menus are made anew at the new sizes.
    void ApplyDpi(int dpi);
    // 96-DPI pixels as pixels of the bar's screen.
    int S(int px) const noexcept { return Scale(px, Dpi); }
    // Pictures may be cached now: the bar is on the screen, no button is pressed, the program is
    // not ending and the screen has more than 16 colours.
    bool CacheImagesFit() const;
    // The bar's cache writer for a save: the bar image as barPath once it has been built, while
    // the pictures fit to be cached; false (and a later save owed) when they did not fit. An
    // image that could not be written is owed to a later save too, a few times at most.
    bool WriteCacheImages(const std::wstring& barPath);
    // Copies a valid cached bar image of exactly BarWidth x BarHeight into the bar image.
    bool LoadCachedBar(const std::wstring& iniPath);

    // --- pictures (frm_buttons_pictures.cpp) ---
    // Separators: the SepColor choice, with a light grey for transparent ones.
    COLORREF SeparatorColor() const;
    // Records the colour depth and makes the working surfaces and templates anew.
    void CreateBitmapHDCs();
    // Draws the template strip in the current colours.
    void ButBmpCreate();
    // Cuts the templates for the current height out of the strip.
    void CreateButBitmaps();
    // Loads the six built-in bitmaps of the program into their surfaces.
    void LoadAllResBMPs();
    // Every surface, picture and template anew and the bar drawn from the items (no cache
    // image): after a change of the screen's DPI, colours or depth.
    void RebuildAllPictures();
    void DrawSep(std::int32_t i);
    void DrawEmptyButton(std::int32_t i);
    // Opaque 16 x 16 copy from (sourceX, 0) of the source into slot i's icon place.
    void Blt2hBar(std::int32_t i, HDC source, int sourceX);
    // The source's square at (0, 0) through the mask square beside it at (16, 0).
    void Blt_IconWithMask2hBar(std::int32_t i, HDC source);
    // Built-in icon cell (0-based) through its mask.
    void Blt_hIntIcons2hBar(std::int32_t i, std::int32_t cell);
    // The main-menu slot's icon and every item's icon, into the bar image: an item whose icon
    // field is empty, names a missing file or no built-in icon shows the shell's icon for what
    // it opens (the bar's cache image keeps it, so a start from the cache asks the shell for none).
    void DrawBarIcons();
    // The pressed look of slot i (a separator is only marked pressed).
    void ButtonDrawPress(std::int32_t i);
    // Puts back the exact pixels PressedIndex had before it was drawn pressed.
    void ButtonDrawUnPress();
    // The flat-mode hover frame of slot i, drawn (raise) or erased.
    void RaiseButton(std::int32_t i, bool raise);
    // Erases the hover frame once the pointer has left the bar (flat mode only).
    void Try4UnRaise();
    // Shows the insertion marker before slot MarkerTarget (the end marker past the main-menu slot).
    void MarkerSet();
    void MarkerRemove();
    // Asks the bar window to repaint the area (all of it for null) from its image now.
    void RepaintBar(const RECT* area = nullptr) const;

    // --- show and hide (frm_buttons_show_hide.cpp) ---
    // Builds the bar and shows it for the first time, at the screen's top edge.
    void FirstShow();
    // Once per settings file, a bar that holds no buttons shows a balloon under its main-menu
    // slot saying how to add them, and the settings remember it (bar_tooltip.cpp).
    void OfferFirstUseHint();
    // The position timer: saves pending settings and keeps the bar in shape.
    void SaveQikoINI_in1s();
    // Marks the settings as changed; the position timer writes them a second later.
    void RequestSave();
    // Fast (200 ms) and one-second intervals start the timer anew; slow (5 s) only changes it.
    void TimPosSetFast();
    void TimPosSetOneSecond();
    void TimPosSetSlow();
    void StopBarTimers();
    // Restarts the reduce delay (unless the bar is busy) and makes sure the position timer runs.
    void StartBarTimers();
    // Layered windows (fading, a transparent line) exist on this system.
    bool LayeredAvailable() const;
    void timPos_Timer();
    // The position timer's save: writes pending settings when nothing on the bar is in the way.
    void SaveStep();
    void timAutoreduce_Timer();
    void timCheckHole_Timer();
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

    // --- mouse (frm_buttons_mouse.cpp); x and y in window pixels ---
    void Form_MouseDown(unsigned button, unsigned shift, int x, int y);
    void Form_MouseMove(unsigned buttons, unsigned shift, int x, int y);
    void Form_MouseUp(unsigned button, unsigned shift, int x, int y);
    void butPress(std::int32_t i);
    void butUnPress(std::int32_t i, int y, bool newInstance);
    // Runs item i of the buttons list; newInstance starts the program even where the item would
    // activate a running one.
    void ExecuteButton(std::int32_t i, bool newInstance);
    void btnMouseMove(std::int32_t i, int x, int y);
    // Ends the hover states as if the pointer had left the bar.
    void SimMouseMoveOutSide();
    // Flat mode: gives up the hover capture and forgets the raised slot.
    void ReleaseCaptureNow();
    // Watches the pointer while a slot is pressed or the hover frame is up.
    void OnPointerWatchTimer();

    // --- clicks that lead away from running an item (frm_buttons_popups.cpp) ---
    // A Ctrl, Shift or middle press on item slot i: the item editor (left button) or the button
    // context menu (right, middle); the slot is drawn pressed meanwhile.
    void ButtonModifierClick(std::int32_t i, unsigned button);
    // A click on the main-menu slot (or right of it): the main menu, and its command carried out.
    void MnuButtonPress(unsigned button);
    // Carries out a command of the button context menu on the pressed slot.
    void ExecPopupBut(ButtonMenuChoice choice);
    // Removes slot i from the bar and from the buttons list; the settings are saved a second later.
    // The removal is remembered (RememberRemoved), so that RestoreRemoved can undo it.
    void Button_Remove(std::int32_t i);
    // --- undoing the last removal of this run ---
    // Remembers that item was taken off the bar from slot index, replacing any earlier removal:
    // every way a button leaves the bar (the context menu's Remove, a drag out of the bar) calls
    // it once the item is out of the list, after any ListsChanged it reports (which forgets).
    void RememberRemoved(std::int32_t index, const Item& item);
    // The item RestoreRemoved would put back; null when there is none.
    const Item* RemovedItem() const noexcept { return m_removed ? &m_removed->item : nullptr; }
    // Puts the remembered item back at its old slot (the row's end when the row is shorter now),
    // with its icon, and forgets it; false when there was none. Saved a second later.
    bool RestoreRemoved();
    // Nothing can be restored any more: the lists were replaced (an import, a list editor's OK).
    void ForgetRemoved() noexcept { m_removed.reset(); }
    // Puts the item in as slot i (the slots from i on move right) and grows the bar by its slot.
    void InsertButton(std::int32_t i, const Item& item);
    // Replaces the item of slot i and draws the bar anew.
    void ReplaceButton(std::int32_t i, const Item& item);
    // The buttons list was replaced as a whole: the bar image is drawn anew from it and the
    // window sized to it; the settings are saved a second later.
    void ButtonsReplaced();
    // Nothing the bar does now would be disturbed by settings replaced from outside: no button
    // held, no capture (a press or a drag), no menu, editor, animation or dialog.
    bool SettingsMayBeReplaced() const;
    // The slot the item editor edits or adds after, -1 while none is open.
    std::int32_t EditingSlot() const noexcept { return m_editingSlot; }
    // The popup timer: on while a popup menu of the bar is open.
    void EnableClosePopup(bool on);
    bool ClosePopupEnabled() const noexcept { return m_closePopupOn; }
    void timClosePopup_Timer();

    // --- drag and drop (frm_buttons_drag.cpp); x and y in window pixels ---
    // The slot boundary nearest to window x: 0 ... Count + 1 (into the main menu).
    std::int32_t DropIndexAt(int x);
    // Drags the pressed button: the data, the drag loop, the completion.
    void StartButtonDrag();
    // The data a dragged button offers (its text) and the effects it allows; stops the bar timers.
    ComPtr<IDataObject> Form_OLEStartDrag(DWORD& allowedEffects);
    // Something is dragged over the bar (noPosition: it left, or no place is known); the effect.
    DWORD Form_OLEDragOver(DWORD keys, int x, int y, bool noPosition);
    void Form_OLEGiveFeedback(DWORD effect);
    // Data dropped on the bar: files, addresses and shell items become buttons or main-menu items.
    DWORD Form_OLEDragDrop(const DragPayload& data, DWORD keys, int x, int y);
    // The drag of a button ended with effect: moved, copied, removed or unchanged.
    void Form_OLECompleteDrag(DWORD effect);
    // Moves slot from before slot to (past the main-menu slot: into the main menu).
    void Button_Move(std::int32_t from, std::int32_t to);
    // Puts a copy of slot from before slot to (past the main-menu slot: into the main menu).
    void Button_Copy(std::int32_t from, std::int32_t to);

    // --- the stacking after a click (bar_stacking.cpp) ---
    // Keeps the taskbar below the bar when TaskbarTop asks for it, then hands the foreground
    // back to the user's program.
    void SetLastFGWin();
    // The bar as the owner of the executor's failure boxes.
    LaunchOwner BarLaunchOwner();

    // The built-in pictures the menus draw from: the item icons and the menus' small icons, each
    // with its mask; null before LoadAllResBMPs.
    BuiltInIconStrips BuiltInIcons() const noexcept {
        return {hIntIcons, hIntMasks, m_smallIcons, m_smallMasks};
    }
    // The button template strip in the bar's colours (168 x 21), for drawing look-alike buttons.
    HDC TemplateStrip() const noexcept { return m_buttonStrip; }
    // What the window shows, copied to it by WM_PAINT.
    HDC WindowImage() const noexcept { return m_windowImage; }

private:
    // Tests read and set the bar's state through this peer; nothing else does.
    friend class frmButtonsTestPeer;

    // The drop target's and drop source's sink (frm_buttons_drag.cpp).
    DWORD DragEnter(const DragPayload& data, DWORD keys, POINT screen) override;
    DWORD DragOver(DWORD keys, POINT screen) override;
    void DragLeave() override;
    DWORD Drop(const DragPayload& data, DWORD keys, POINT screen) override;
    void GiveFeedback(DWORD effect) override;
    // What the data offers the bar, and how many entries that can become buttons.
    std::pair<DragData, std::int32_t> ClassifyDragData(const DragPayload& data) const;
    // The items the payload's entries become, each with its icon stored, and that icon's picture
    // (empty when it has none).
    std::vector<std::pair<Item, IconPicture>> ItemsFromPayload(const DragPayload& data);
    // Files, addresses and shell items dropped before slot p (past the main-menu slot: into the main menu).
    void DropEntries(const DragPayload& data, std::int32_t p);
    POINT ClientPoint(POINT screen) const;
    // The bar as a drop target from its creation until before its window goes.
    DropTargetRegistration m_dropTarget;
    DragLoop m_dragLoop = SystemDragLoop;

    // Settled when the bar is built; device pixels.
    std::int32_t Dpi = kBaseDpi;    // of the screen the bar is on; every size below follows it
    BarMetrics Metrics;             // the sizes at Dpi
    std::int32_t BarHeight = 20;    // 20, 21 or 19 at 96 DPI
    std::int32_t IconTop = 2;       // y of the 16 x 16 icon in a slot
    std::int32_t ButWidth = 22;     // width of a button slot: 21 flat, 22 raised
    std::int32_t BarWidth = 22;     // width of the bar image
    std::int32_t ScrollOffset = 0;  // pixels of the bar image hidden left of the window
    std::int32_t BarTopY = 0;       // top of the shown bar: 0, or below a taskbar docked at the top

    // The screen the bar lies on (the monitor's rectangle, device pixels) and its device name;
    // every placement is relative to it.
    ScreenRect Screen{0, 0, 1024, 768};
    std::wstring ScreenDevice;
    BarWindowRect BarRect;                 // the window rectangle as the layout last read it
    std::int32_t AppliedBarRight = 0;      // right gap the bar is laid out with
    std::int32_t PendingBarRight = 0;      // right gap being applied by BarResize
    std::int32_t ScreenWidth = 0;          // screen width last read
    std::int32_t LastScreenHeight = 0;     // screen height last seen; 0: lay the bar out anew
    bool MetricsChanged = false;           // the non-client metrics changed since the position timer looked
    bool BarBuilt = false;                 // the bar image has been built
    int BarOpacity = 255;                  // the bar's current opacity, 0 ... 255
    COLORREF BarBackColor = RGB(0, 0, 0);  // window background: the reduced line, LineColor
    // The region the layout computed, unshifted, and the one the window owns now (shifted by
    // ScrollOffset, cut to the bar's screen where needed). Both null while the window has no region.
    UniqueRegion BarRegion;
    HRGN WindowRegion = nullptr;
    // The cut the window region carries now (window coordinates); nullopt while it needs none.
    std::optional<ScreenRect> ScreenCutApplied;

    // Surfaces of BmpDCs, freed by it.
    HDC hBar = nullptr;          // the composed row: BarWidth x 21
    HDC m_buttonStrip = nullptr;     // template strip, 168 x 21
    HDC m_normalButton = nullptr;    // normal button template for the current height, 22 x 21
    HDC m_pressedButton = nullptr;   // pressed button template, 22 x 21
    HDC m_separatorTemplate = nullptr;  // separator template, 12 x 21
    HDC m_pressSave = nullptr;    // a slot's look before it was drawn pressed, 22 x 21
    HDC m_pressWork = nullptr;    // the pressed look being composed, 22 x 21
    HDC m_markerSave = nullptr;   // what the insertion marker covers, 22 x 21
    HDC hIntIcons = nullptr;     // "II": 200 built-in icons
    HDC hIntMasks = nullptr;     // "IM": their masks, white = transparent
    HDC m_smallIcons = nullptr;   // "SI": the menus' 16 icons
    HDC m_smallMasks = nullptr;   // "SM": their masks
    HDC m_markerT = nullptr;      // "T": insertion marker, black on white
    HDC m_markerM = nullptr;      // "M": end marker, black on white
    // Away from 96 DPI: the built-in icons and the markers at the bar's sizes, the icons with
    // their transparency as alpha (32-bit surfaces); null at 96 DPI.
    HDC m_intIconsScaled = nullptr;
    HDC m_markerTScaled = nullptr;
    HDC m_markerMScaled = nullptr;

    int BitmapDepth = 0;             // colour depth when CreateBitmapHDCs last ran
    std::int32_t PressedIndex = -1;  // bar button held down, -1 for none
    bool DrawnPressed = false;       // the pressed look is on screen
    std::int32_t RaisedIndex = -1;   // slot with the flat-mode hover frame, -1 none
    std::int32_t MarkerIndex = -1;   // slot where the insertion marker is shown, -1 none
    std::int32_t MarkerTarget = -1;  // slot the drag wants the marker at (set by the drop target)

    bool MadeTopmost = false;      // the keep-on-top check made the bar topmost
    bool FgWasFullscreen = false;  // the foreground window was fullscreen at the last foreground change

    bool HoverCapture = false;            // flat mode: the bar holds the capture to see the pointer leave
    BarDrag Drag;                         // a drag of a button or over the bar
    bool HotkeyPressedSinceMove = false;  // a global hotkey came since the last mouse move
    bool MenuReleased = false;            // all mouse buttons were up once since a popup menu opened
    std::int32_t MouseDownSlot = -1;      // slot of the last left press that pressed a button
    POINT MouseDownPoint{-1, -1};         // where that press was; (-1, -1) when not set

    BarTooltip BarTip;  // the bar's tooltip, made at the first hover that shows a text
    HintBalloon m_hintBalloon;  // the first start's balloon about adding buttons

private:
    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    static LRESULT CALLBACK NotifyWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    // May throw: WndProc guards it.
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

    LRESULT OnCreate();
    LRESULT OnHotkey(WPARAM wp, LPARAM lp);
    LRESULT OnMove();
    LRESULT OnSize();
    LRESULT OnActivateApp(WPARAM wp, LPARAM lp);
    LRESULT OnDisplayChangeMessage(WPARAM wp, LPARAM lp);
    LRESULT OnSysColorChange(WPARAM wp, LPARAM lp);
    LRESULT OnSettingChange(WPARAM wp, LPARAM lp);
    LRESULT OnDpiChanged(WPARAM wp, LPARAM lp);
    LRESULT OnTimer(WPARAM id);
    LRESULT OnMouse(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT OnPaint();
    LRESULT OnClose(WPARAM wp);
    // The shutdown and the end of the window.
    void CloseNow();
    // Runs one message of the bar's windows; the last one in progress carries out a close that
    // was asked for while it ran.
    template <class Fallback, class Handler>
    LRESULT Dispatch(Fallback&& fallback, Handler&& handler) noexcept;
    LRESULT OnEndSession(WPARAM wp);
    LRESULT OnDestroy();
    LRESULT OnShellHook(WPARAM wp, LPARAM lp);
    // WM_MOUSEACTIVATE: the bar stays inactive unless Shift or Ctrl is held.
    LRESULT OnMouseActivate(WPARAM wp, LPARAM lp);

    const clsItems& Buttons() const { return m_state.Lists[kButtonList]; }

    // layout
    void EnsureWindowImage(int width);
    bool BelongsToNtvdm(HWND wnd) const;
    bool WriteBarImage(const std::wstring& path);
    void DrawAllSlots();
    void ScrollWhileOnEdge(bool right, std::int32_t screenWidth, std::int32_t rightmost);
    bool LayeredWanted() const;
    // pictures
    // The button face: the forced colour of the settings, else the system's.
    COLORREF BarFaceColor() const;
    COLORREF PaintColor(StripPaint paint) const;
    // Draws a picture file into slot i the way icon pictures are meant: with its mask when it has
    // one beside it, opaque otherwise; in a cell larger than 16 pixels from its larger companion
    // when it has one. False when the file cannot be loaded.
    bool DrawPictureFile(std::int32_t i, const std::wstring& path);
    // Settles the sizes for the options and Dpi.
    void SettleMetrics();
    void ScaleBuiltInPictures();
    // Copies a template cell of the 96-DPI strip onto a template surface at the bar's sizes.
    void CutTemplate(HDC target, int cellX, int cellWidth, bool separator);
    // Built-in icon `number` into slot i; false for a number outside 1 ... 200.
    bool DrawBuiltInIcon(std::int32_t i, std::int32_t number);
    // The icon the shell shows for what the item opens, at the cell's size, into slot i; false
    // when there is none.
    bool DrawShellIcon(std::int32_t i, const Item& item);
    // Item i's icon into its slot of the bar image (nothing for a separator).
    void DrawItemIcon(std::int32_t i);
    int WindowX(int barX) const noexcept { return barX - ScrollOffset; }
    // show and hide
    void StartPosTimer(UINT interval);
    bool PointerOverBar() const;
    bool DialogLoaded() const;
    void RelayoutAfterScreenChange();
    void ColourCheck();
    void SetHoleRegion(const HoleBox& box);
    POINT PointerInWindow() const;
    // mouse
    bool InsideWindow(int x, int y) const;
    std::int32_t SlotUnder(int x);
    void ApplyTooltipStep(const TooltipStep& step);
    void WatchPointer();
    HoverInput HoverFor(std::int32_t i) const;
    void TrackHoverFrame(unsigned buttons, int x, int y);
    void HandleBarMouseMessage(UINT msg, WPARAM wp, LPARAM lp);
    // popups
    void ButtonContextMenu();
    void EditButtonItem();
    // Opens the item editor for slot i (adding after it) and puts a confirmed item in place;
    // true when the user confirmed.
    bool RunEditor(std::int32_t i, bool adding);
    std::int32_t m_editingSlot = -1;
    // The button the last removal took off the bar, and the slot it had.
    struct RemovedButton {
        std::int32_t index = 0;
        Item item;
    };
    std::optional<RemovedButton> m_removed;
    // How often the bar image was built; a menu compares it to see whether the bar was rebuilt
    // while it was open.
    std::uint32_t m_barCreates = 0;
    // A save found the pictures unfit to be cached (the bar hidden, a button held), or could not
    // write the image (another program held the old one open).
    bool m_cacheImagesOwed = false;
    // Saves in a row, since the last change, that could not write the bar image.
    int m_cacheWriteFailures = 0;

    BarHost& m_host;
    ProgramState& m_state;
    HWND m_wnd = nullptr;
    // Messages of the bar's windows in progress: more than one means a loop of its own runs.
    int m_dispatchDepth = 0;
    // A close came during such a loop; it is carried out once the loop has returned.
    bool m_closePending = false;
    HWND m_picTmp = nullptr;
    // The number the shell sends its notifications with before XP; the same for every caller.
    UINT m_shellHookMsg = 0;
    unsigned long m_notifications = 0;
    HWND m_lastNotified = nullptr;

    SlotTableCache m_slots;
    HDC m_windowImage = nullptr;
    int m_windowImageWidth = 0;
    int m_windowImageHeight = 0;
    // The built-in icons with their transparent pixels made black, cut once, so that drawing one
    // through its mask takes two copies and no temporary surface.
    HDC m_intIconsCut = nullptr;

    // The screens as last read, in numbering order.
    std::vector<MonitorFacts> m_monitors;
    PixelRect ScreenPixels() const noexcept { return {Screen.left, Screen.top, Screen.right, Screen.bottom}; }
    // A copy of the region the bar last applied for itself (ApplyWindowRegion), null for none.
    UniqueRegion m_ownRegion;
    // A move of the bar's own is under way: its WM_MOVE leaves the cut to the mover.
    bool m_placing = false;
    // Before a move to the rectangle: a cut that keeps the window on its screen at both places.
    void CutForMove(int left, int top, int width, int height);
    // Gives the window its own region cut to the rectangle (window coordinates), or uncut.
    void ShowRegion(const std::optional<ScreenRect>& cut);
    // Moves and sizes the window, cut to its screen on the way.
    void MoveBarWindow(int left, int top, int width, int height);
    bool m_screenWatchOn = false;
    // Makes the screen the bar's and moves the bar there.
    void MoveToScreen(const MonitorFacts& screen);

    FullscreenOverride m_fullscreenOverride;
    UINT m_posInterval = 1000;
    bool m_posRunning = false;
    bool m_reducing = false;
    bool m_restoring = false;
    // Lays the bar out once more on the tick after a re-layout: a display change may still settle.
    bool m_relayoutAgain = false;
    // The foreground window is fullscreen, as the position timer last saw it.
    bool m_fgFullscreen = false;
    HWND m_lastForeground = nullptr;
    HoleState m_hole;
    UINT m_holeInterval = kHoleIdleIntervalMs;
    bool m_haveMovePoint = false;
    POINT m_lastMovePoint{};

    ClickFilters m_filters;
    POINT m_lastHandled{kOutsideMove, kOutsideMove};  // screen point of the last move handled

    bool m_closePopupOn = false;
    bool m_inClosePopup = false;
};
