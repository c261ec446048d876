// The dialog base with a real dialog resource: binding, captions, controls, the way out.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "test_dialog_ids.h"
#include "win/foreground.h"
#include "win/modal_dialog.h"
#include "window_test_support.h"

namespace {

// OnMessage compares this id with wParam, so a WM_TIMER from another source is left unhandled.
constexpr UINT_PTR kStepTimer = 1;

// Runs the test's steps once the dialog is up and pumping, then ends with what they decided.
class StepDialog : public ModalDialog {
public:
    // A nonzero result ends the dialog with that value. With 0 it stays open, so the steps must
    // then have arranged another way out.
    std::function<INT_PTR(StepDialog&)> steps;
    // Set only in OnInitDialog, so it stays false when the dialog never came into being.
    bool initSeen = false;
    int commandsSeen = 0;

    using ModalDialog::ComboIndex;
    using ModalDialog::ComboText;
    using ModalDialog::FillCombo;
    using ModalDialog::GetText;
    using ModalDialog::IsChecked;
    using ModalDialog::Item;
    using ModalDialog::SelectCombo;
    using ModalDialog::SetCaptions;
    using ModalDialog::SetChecked;
    using ModalDialog::SetText;

protected:
    bool OnInitDialog() override {
        initSeen = Window() != nullptr;
        // The steps wait for a timer instead of running here, so they find a dialog whose
        // initialisation has returned.
        SetTimer(Window(), kStepTimer, 10, nullptr);
        return true;
    }
    // Counts, then passes the command on, because the base's own handling of IDCANCEL is what one
    // of the tests relies on.
    void OnCommand(int id, int code, HWND control) override {
        ++commandsSeen;
        ModalDialog::OnCommand(id, code, control);
    }
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM, bool& handled) override {
        if (msg != WM_TIMER || wp != kStepTimer) return 0;
        // A timer repeats until it is killed. Stopping it before the steps keeps them to one run,
        // even if they pump messages themselves.
        KillTimer(Window(), kStepTimer);
        if (steps) {
            const INT_PTR result = steps(*this);
            if (result != 0) End(result);
        }
        handled = true;
        return 0;
    }
};

// The steps copy what they read into locals, since the controls are gone by the time Run returns
// and the values are compared.
TEST(ModalDialog, ShowsTheResourceBindsItsObjectAndReturnsWhatEndWasGiven) {
    StepDialog dialog;
    std::wstring title, check, afterCaptions, comboText;
    // Neither a valid index nor the -1 of an empty selection, so a step that never ran cannot
    // pass.
    int comboIndex = -2;
    dialog.steps = [&](StepDialog& d) -> INT_PTR {
        // Id 0 means the dialog's own caption, here and in the caption table below.
        title = d.GetText(0);
        check = d.GetText(IDC_TEST_CHECK);
        const ControlCaption english[] = {{0, L"Test"}, {IDC_TEST_CHECK, L"&Size \u03B1\u4E2D"}, {IDCANCEL, L"Cancel"}};
        d.SetCaptions(english);
        afterCaptions = d.GetText(0) + L"|" + d.GetText(IDC_TEST_CHECK) + L"|" + d.GetText(IDCANCEL);
        const std::wstring_view entries[] = {L"Always Normal", L"Always High when active", L"Always High"};
        d.FillCombo(IDC_TEST_COMBO, entries);
        // Indexes count from 0, so this is the second entry. The third, "Always High", is a prefix
        // of it, so only the whole text read back matches.
        d.SelectCombo(IDC_TEST_COMBO, 1);
        comboIndex = d.ComboIndex(IDC_TEST_COMBO);
        comboText = d.ComboText(IDC_TEST_COMBO);
        // 42 is no standard button id, so Run can only have it from End.
        return 42;
    };
    EXPECT_EQ(dialog.Run(GetModuleHandleW(nullptr), IDD_TEST_DIALOG, nullptr), 42);
    EXPECT_TRUE(dialog.initSeen);
    EXPECT_EQ(dialog.Window(), nullptr) << "the object lets go of the window when it is gone";
    EXPECT_EQ(title, L"Pr\u00FCfung") << "the resource's text arrives as wide text";
    EXPECT_EQ(check, L"&Gr\u00F6\u00DFe");
    EXPECT_EQ(afterCaptions, L"Test|&Size \u03B1\u4E2D|Cancel");
    EXPECT_EQ(comboIndex, 1);
    EXPECT_EQ(comboText, L"Always High when active");
}

TEST(ModalDialog, CheckBoxesAndAnEmptyComboReadBack) {
    StepDialog dialog;
    // Both start as the opposite of what is expected, so steps that never ran would fail the test.
    bool before = true, after = false;
    int emptyIndex = 0;
    dialog.steps = [&](StepDialog& d) -> INT_PTR {
        before = d.IsChecked(IDC_TEST_CHECK);
        d.SetChecked(IDC_TEST_CHECK, true);
        after = d.IsChecked(IDC_TEST_CHECK);
        // The combo was never filled, so nothing is selected and the index is -1.
        emptyIndex = d.ComboIndex(IDC_TEST_COMBO);
        return IDOK;
    };
    EXPECT_EQ(dialog.Run(GetModuleHandleW(nullptr), IDD_TEST_DIALOG, nullptr), IDOK);
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_EQ(emptyIndex, -1);
}

TEST(ModalDialog, EscapeAndTheCloseBoxEndWithCancel) {
    for (const bool closeBox : {false, true}) {
        StepDialog dialog;
        dialog.steps = [closeBox](StepDialog& d) -> INT_PTR {
            // Posted, not sent, so the message is handled after the steps have returned 0 and only
            // the base can end the dialog.
            if (closeBox)
                PostMessageW(d.Window(), WM_CLOSE, 0, 0);
            else
                // What the dialog manager makes of the Escape key.
                PostMessageW(d.Window(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return 0;
        };
        EXPECT_EQ(dialog.Run(GetModuleHandleW(nullptr), IDD_TEST_DIALOG, nullptr), IDCANCEL) << closeBox;
        // The close box has to arrive as a command too, not just end the dialog.
        EXPECT_GE(dialog.commandsSeen, 1);
    }
}

TEST(ModalDialog, AMissingTemplateIsAFailureNotACrash) {
    StepDialog dialog;
    // No dialog has this id, so creation fails before OnInitDialog can run and Run returns -1.
    EXPECT_EQ(dialog.Run(GetModuleHandleW(nullptr), 12345, nullptr), -1);
    EXPECT_FALSE(dialog.initSeen);
}

// A handler that throws: where it throws, and whether the command that reaches it is posted
// from the first step.
class ThrowingDialog : public StepDialog {
public:
    enum class Where { InitDialog, Command, Message };
    explicit ThrowingDialog(Where where) : m_where(where) {}
    static constexpr int kThrowCommand = 950;

protected:
    bool OnInitDialog() override {
        if (m_where == Where::InitDialog) throw std::runtime_error("init");
        return StepDialog::OnInitDialog();
    }
    void OnCommand(int id, int code, HWND control) override {
        if (m_where == Where::Command && id == kThrowCommand) throw std::runtime_error("command");
        StepDialog::OnCommand(id, code, control);
    }
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
        if (m_where == Where::Message && msg == WM_APP) throw std::bad_alloc();
        return StepDialog::OnMessage(msg, wp, lp, handled);
    }

private:
    Where m_where;
};

TEST(ModalDialog, AHandlerThatThrowsEndsTheDialogWithTheFailureResultAndTheProcessGoesOn) {
    struct Case {
        ThrowingDialog::Where where;
        const char* name;
    };
    for (const Case& c : {Case{ThrowingDialog::Where::InitDialog, "OnInitDialog"},
                          Case{ThrowingDialog::Where::Command, "OnCommand"},
                          Case{ThrowingDialog::Where::Message, "OnMessage"}}) {
        SCOPED_TRACE(c.name);
        ThrowingDialog dialog(c.where);
        bool stepsRan = false;
        dialog.steps = [&](StepDialog& d) -> INT_PTR {
            stepsRan = true;
            PostMessageW(d.Window(), WM_COMMAND, MAKEWPARAM(ThrowingDialog::kThrowCommand, BN_CLICKED), 0);
            PostMessageW(d.Window(), WM_APP, 0, 0);
            return 0;  // stays open: only the throw can end it
        };
        EXPECT_EQ(dialog.Run(GetModuleHandleW(nullptr), IDD_TEST_DIALOG, nullptr), ModalDialog::kFailed);
        EXPECT_EQ(dialog.Window(), nullptr) << "the window is gone and let go of";
        EXPECT_EQ(stepsRan, c.where != ThrowingDialog::Where::InitDialog);
    }
    // A dialog opened after the failures comes up and ends as usual.
    StepDialog after;
    after.steps = [](StepDialog&) -> INT_PTR { return IDOK; };
    EXPECT_EQ(after.Run(GetModuleHandleW(nullptr), IDD_TEST_DIALOG, nullptr), IDOK);
}

// Pumps this thread's messages until done holds, at most five seconds.
bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 250 && !done(); ++i) Pump(20);
    return done();
}

TEST(ModalDialogForeground, TheDialogTakesTheFrontAndClosingHandsItToTheUsersProgramAsThePolicySays) {
    HelperProcess user(Token() + L" user program");
    ASSERT_NE(user.window(), nullptr);
    // The program's own window owns the dialog: the system activates it when the dialog goes.
    TestWindow bar = MakeWindow({.title = L"bar"});
    using Closing = ForegroundPolicy::Closing;
    struct Case {
        bool takeAtActivation;
        Closing closing;
        INT_PTR result;
        bool userInFrontAfter;
    };
    const Case cases[] = {
        {false, Closing::Restore, IDCANCEL, true},
        {true, Closing::Restore, IDOK, true},
        {false, Closing::RestoreUnlessOk, IDCANCEL, true},
        {false, Closing::RestoreUnlessOk, IDOK, false},
        {true, Closing::HandBackUnlessTaken, IDOK, true},
        {false, Closing::LeaveToOwner, IDCANCEL, false},
        {true, Closing::LeaveToOwner, IDOK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at activation " << c.takeAtActivation << ", closing "
                                        << static_cast<int>(c.closing) << ", result " << c.result);
        PutInFront(user.window());
        ForegroundHistory history;
        history.SetLast(user.window());
        StepDialog dialog;
        bool dialogInFront = false;
        dialog.steps = [&](StepDialog& d) -> INT_PTR {
            dialogInFront = PumpUntil([&] { return GetForegroundWindow() == d.Window(); });
            return c.result;
        };
        const ForegroundPolicy policy{.history = &history,
                                      .foregroundLock = true,
                                      .takeAtActivation = c.takeAtActivation,
                                      .closing = c.closing};
        ASSERT_EQ(dialog.Run(GetModuleHandleW(nullptr), IDD_TEST_DIALOG, bar.get(), policy), c.result);
        EXPECT_TRUE(dialogInFront);
        if (c.userInFrontAfter) {
            EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == user.window(); }))
                << "the user's program did not get the front back";
        } else {
            Pump(200);
            EXPECT_EQ(GetForegroundWindow(), bar.get()) << "the owner keeps the front the system gave it back";
        }
    }
}

TEST(SelectAllOnFocus, SelectsTheWholeTextOfTheFocusedEditOnly) {
    StepDialog dialog;
    DWORD editSelection = 0, checkResult = 1;
    dialog.steps = [&](StepDialog& d) -> INT_PTR {
        d.SetText(IDC_TEST_EDIT, L"C:\\Programme\\\u00C4rger.exe /x");
        SetFocus(d.Item(IDC_TEST_EDIT));
        // An empty selection at 3 first, so a full one afterwards is the work of SelectAllOnFocus.
        SendMessageW(d.Item(IDC_TEST_EDIT), EM_SETSEL, 3, 3);
        SelectAllOnFocus(d.Window());
        DWORD start = 0, end = 0;
        SendMessageW(d.Item(IDC_TEST_EDIT), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        // Start goes into the low word and end into the high word, which is enough for a text this
        // short.
        editSelection = MAKELONG(start, end);
        // Nothing to select on a check box: the edit's selection stays as it was.
        SendMessageW(d.Item(IDC_TEST_EDIT), EM_SETSEL, 2, 2);
        SetFocus(d.Item(IDC_TEST_CHECK));
        SelectAllOnFocus(d.Window());
        SendMessageW(d.Item(IDC_TEST_EDIT), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        checkResult = MAKELONG(start, end);
        return IDOK;
    };
    ASSERT_EQ(dialog.Run(GetModuleHandleW(nullptr), IDD_TEST_DIALOG, nullptr), IDOK);
    EXPECT_EQ(LOWORD(editSelection), 0);
    // The text has 25 characters: 13 up to the second backslash, 9 for the file name, 3 for the
    // space and the switch.
    EXPECT_EQ(HIWORD(editSelection), 25);
    EXPECT_EQ(checkResult, static_cast<DWORD>(MAKELONG(2, 2)));
}

}  // namespace
