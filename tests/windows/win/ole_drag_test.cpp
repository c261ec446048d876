// The drop target, drop source and text data object of the platform layer, with sinks that
// record, fail and throw, and the system's drag loop run over a window of the test.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "win/ole_drag.h"
#include "win/ole_session.h"
#include "../temp_folder.h"
#include "../test_data_object.h"

namespace {

class RecordingSink : public DropTargetSink {
public:
    bool throwing = false;
    DWORD answer = DROPEFFECT_COPY;
    std::vector<std::string> calls;
    DragPayload entered, dropped;
    POINT lastPoint{};
    DWORD lastKeys = 0;
    DWORD DragEnter(const DragPayload& data, DWORD keys, POINT screen) override {
        Note("enter", keys, screen);
        entered = data;
        return answer;
    }
    DWORD DragOver(DWORD keys, POINT screen) override {
        Note("over", keys, screen);
        return answer;
    }
    void DragLeave() override { Note("leave", 0, {}); }
    DWORD Drop(const DragPayload& data, DWORD keys, POINT screen) override {
        Note("drop", keys, screen);
        dropped = data;
        return answer;
    }

private:
    void Note(const char* what, DWORD keys, POINT p) {
        if (throwing) throw std::runtime_error(what);
        calls.push_back(what);
        lastKeys = keys;
        lastPoint = p;
    }
};

class FeedbackSink : public DropSourceSink {
public:
    bool throwing = false;
    std::vector<DWORD> effects;
    void GiveFeedback(DWORD effect) override {
        if (throwing) throw std::runtime_error("feedback");
        effects.push_back(effect);
    }
};

class OleDrag : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ole.Active()); }
    OleSession ole;
};

TEST_F(OleDrag, TheTargetHandsItsSinkThePayloadAndCutsTheEffectToWhatTheSourceAllows) {
    RecordingSink sink;
    ComPtr<OwnedDropTarget> target = MakeDropTarget(sink, nullptr);
    ASSERT_TRUE(target);
    auto data = TestDataObject::Make();
    data->Files({L"C:\\a.txt", L"C:\\b.txt"}).Text(L"plain");
    sink.answer = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    DWORD effect = DROPEFFECT_COPY;  // the source allows copying only
    EXPECT_EQ(target->DragEnter(data.get(), MK_LBUTTON | MK_CONTROL, POINTL{10, 20}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(sink.entered.files, (std::vector<std::wstring>{L"C:\\a.txt", L"C:\\b.txt"}));
    EXPECT_TRUE(sink.entered.hasText);
    EXPECT_EQ(sink.entered.text, L"plain");
    EXPECT_EQ(sink.lastKeys, static_cast<DWORD>(MK_LBUTTON | MK_CONTROL));
    EXPECT_EQ(sink.lastPoint.x, 10);
    EXPECT_EQ(sink.lastPoint.y, 20);
    effect = DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragOver(MK_LBUTTON, POINTL{11, 20}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->Drop(data.get(), 0, POINTL{12, 20}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE));
    EXPECT_EQ(sink.dropped.files.size(), 2u);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"enter", "over", "drop"}));
}

TEST_F(OleDrag, MissingPointersAThrowingSinkAndAGoneOwnerAreAnsweredWithErrors) {
    RecordingSink sink;
    ComPtr<OwnedDropTarget> target = MakeDropTarget(sink, nullptr);
    auto data = TestDataObject::Make();
    data->Files({L"C:\\a.txt"});
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragEnter(data.get(), 0, POINTL{}, nullptr), E_INVALIDARG);
    EXPECT_EQ(target->DragEnter(nullptr, 0, POINTL{}, &effect), E_INVALIDARG);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(target->DragOver(0, POINTL{}, nullptr), E_INVALIDARG);
    EXPECT_EQ(target->Drop(data.get(), 0, POINTL{}, nullptr), E_INVALIDARG);
    EXPECT_TRUE(sink.calls.empty());

    sink.throwing = true;
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragEnter(data.get(), 0, POINTL{}, &effect), E_FAIL);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE)) << "a failed call reported an effect";
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragOver(0, POINTL{}, &effect), E_FAIL);
    EXPECT_EQ(target->DragLeave(), E_FAIL);
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->Drop(data.get(), 0, POINTL{}, &effect), E_FAIL);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    sink.throwing = false;
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragEnter(data.get(), 0, POINTL{}, &effect), S_OK) << "one failure broke the target";

    target->Disconnect();
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragEnter(data.get(), 0, POINTL{}, &effect), E_UNEXPECTED);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(target->DragOver(0, POINTL{}, &effect), E_UNEXPECTED);
    EXPECT_EQ(target->DragLeave(), E_UNEXPECTED);
    EXPECT_EQ(target->Drop(data.get(), 0, POINTL{}, &effect), E_UNEXPECTED);
    EXPECT_EQ(sink.calls.size(), 1u);
}

TEST_F(OleDrag, ReferenceCountsAndInterfacesOfEachObject) {
    RecordingSink sink;
    FeedbackSink feedback;
    ComPtr<OwnedDropTarget> target = MakeDropTarget(sink, nullptr);
    ComPtr<OwnedDropSource> source = MakeDropSource(feedback);
    ComPtr<IDataObject> data = MakeTextDataObject(L"x");
    const struct {
        IUnknown* object;
        REFIID own;
    } objects[] = {{target.get(), IID_IDropTarget}, {source.get(), IID_IDropSource}, {data.get(), IID_IDataObject}};
    for (const auto& o : objects) {
        EXPECT_EQ(o.object->AddRef(), 2u);
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(o.object->QueryInterface(IID_IStream, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(o.object->QueryInterface(o.own, nullptr), E_POINTER);
        IUnknown* unknown = nullptr;
        ASSERT_EQ(o.object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
        EXPECT_EQ(unknown->Release(), 2u);
        void* own = nullptr;
        ASSERT_EQ(o.object->QueryInterface(o.own, &own), S_OK);
        EXPECT_EQ(static_cast<IUnknown*>(own)->Release(), 2u);
        EXPECT_EQ(o.object->Release(), 1u);
    }
    // The owner's reference is the last: the object goes with it.
    for (IUnknown* raw : {static_cast<IUnknown*>(target.get()), static_cast<IUnknown*>(source.get()),
                          static_cast<IUnknown*>(data.get())})
        raw->AddRef();
    IUnknown* const raws[] = {target.get(), source.get(), data.get()};
    target.reset();
    source.reset();
    data.reset();
    for (IUnknown* raw : raws) EXPECT_EQ(raw->Release(), 0u);
}

TEST_F(OleDrag, TheSourceDropsWhenTheButtonIsLetGoAndCancelsOnEscape) {
    FeedbackSink feedback;
    ComPtr<OwnedDropSource> source = MakeDropSource(feedback);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_CONTROL), DRAGDROP_S_DROP);
    EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_MOVE), DRAGDROP_S_USEDEFAULTCURSORS);
    EXPECT_EQ(feedback.effects, (std::vector<DWORD>{DROPEFFECT_MOVE}));
    feedback.throwing = true;
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), E_FAIL);
    source->Disconnect();
    EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), E_UNEXPECTED);
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), E_UNEXPECTED);
}

TEST_F(OleDrag, TheTextDataObjectOffersUnicodeAndAnsiTextAndKeepsWhatIsSetOnIt) {
    const std::wstring text = L"Editor\r\nC:\\Windows\\notepad.exe\r\nC:\\Temp\r\n";
    ComPtr<IDataObject> data = MakeTextDataObject(text);
    EXPECT_EQ(DataText(data.get(), CF_UNICODETEXT), text);
    EXPECT_EQ(DataText(data.get(), CF_TEXT), text);
    FORMATETC unicode{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(data->QueryGetData(&unicode), S_OK);
    FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(data->QueryGetData(&files), DV_E_FORMATETC);
    STGMEDIUM medium{};
    EXPECT_EQ(data->GetData(&files, &medium), DV_E_FORMATETC);
    FORMATETC wrongMedium{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    EXPECT_EQ(data->GetData(&wrongMedium, &medium), DV_E_TYMED);
    EXPECT_EQ(data->GetData(nullptr, &medium), E_INVALIDARG);

    // What the drag-image helper sets comes back, as a copy each time.
    const CLIPFORMAT own = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"QikoTestFormat"));
    FORMATETC ownFormat{own, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM set{};
    set.tymed = TYMED_HGLOBAL;
    set.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(set.hGlobal), "abc", 4);
    GlobalUnlock(set.hGlobal);
    ASSERT_EQ(data->SetData(&ownFormat, &set, TRUE), S_OK);  // the object owns it now
    for (int round = 0; round < 2; ++round) {
        STGMEDIUM got{};
        ASSERT_EQ(data->GetData(&ownFormat, &got), S_OK);
        EXPECT_STREQ(static_cast<const char*>(GlobalLock(got.hGlobal)), "abc");
        GlobalUnlock(got.hGlobal);
        ReleaseStgMedium(&got);
    }

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    std::vector<CLIPFORMAT> listed;
    FORMATETC f{};
    while (formats->Next(1, &f, nullptr) == S_OK) listed.push_back(f.cfFormat);
    formats->Release();
    EXPECT_EQ(listed, (std::vector<CLIPFORMAT>{CF_UNICODETEXT, CF_TEXT, own}));
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
}

TEST_F(OleDrag, ThePayloadReadsFilesShellItemsAddressesAndText) {
    TempFolder folder(L"qiko-ole-payload");
    // A shell item with a path counts as its file; one without keeps its parsing name.
    PIDLIST_ABSOLUTE inFolder = nullptr, panel = nullptr;
    ASSERT_EQ(SHParseDisplayName(folder.path().c_str(), nullptr, &inFolder, 0, nullptr), S_OK);
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_CONTROLS, &panel), S_OK);
    auto shell = TestDataObject::Make();
    shell->Add(CFSTR_SHELLIDLIST, TestDataObject::IdListBytes({inFolder, panel}));
    CoTaskMemFree(inFolder);
    CoTaskMemFree(panel);
    const DragPayload items = ReadDragPayload(shell.get());
    ASSERT_EQ(items.files.size(), 1u);
    EXPECT_EQ(_wcsicmp(items.files[0].c_str(), folder.path().c_str()), 0);
    ASSERT_EQ(items.shellItems.size(), 1u);
    EXPECT_TRUE(items.shellItems[0].parsingName.starts_with(L"::{"));
    EXPECT_FALSE(items.shellItems[0].idList.empty());
    const ShellItemIcons icons = ReadShellItemIcons(items.shellItems[0]);
    std::printf("shell item icons here: small %s, large %s\n", icons.small ? "yes" : "no", icons.large ? "yes" : "no");

    auto url = TestDataObject::Make();
    url->Add(L"UniformResourceLocator", std::string("http://example.org/") + '\0');
    EXPECT_EQ(ReadDragPayload(url.get()).addresses, (std::vector<std::wstring>{L"http://example.org/"}));
    auto ansi = TestDataObject::Make();
    ansi->Add(CF_TEXT, std::string("caf\xE9") + '\0');
    const DragPayload text = ReadDragPayload(ansi.get());
    EXPECT_TRUE(text.hasText);
    EXPECT_EQ(text.text, L"caf\x00E9");
    EXPECT_EQ(text.EntryCount(), 0u);
    // Files win over the shell's list of the same items.
    auto both = TestDataObject::Make();
    both->Files({L"C:\\x.txt"});
    both->Add(L"UniformResourceLocatorW", TestDataObject::WideBytes(L"http://example.org/"));
    EXPECT_EQ(ReadDragPayload(both.get()).EntryCount(), 1u);
    EXPECT_EQ(ReadDragPayload(nullptr).EntryCount(), 0u);
}

// The system's drag loop, run over a window of the test registered as a target: the button is
// not held, so the loop drops at once where the pointer is.
TEST_F(OleDrag, TheSystemDragLoopDropsOnTheRegisteredWindowUnderThePointer) {
    WNDCLASSW cls{};
    cls.lpfnWndProc = DefWindowProcW;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"QikoOleDragTestTarget";
    RegisterClassW(&cls);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, cls.lpszClassName, L"target", WS_POPUP | WS_VISIBLE, 100, 100, 200,
                                  100, nullptr, nullptr, cls.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    RecordingSink sink;
    sink.answer = DROPEFFECT_MOVE;
    {
        DropTargetRegistration registration;
        ASSERT_TRUE(registration.Register(window, sink));
        ASSERT_TRUE(SetCursorPos(150, 140));
        FeedbackSink feedback;
        ComPtr<OwnedDropSource> source = MakeDropSource(feedback);
        ComPtr<IDataObject> data = MakeTextDataObject(L"dragged");
        const bool image = SetDragImage(data.get(), UniqueBitmap(CreateBitmap(16, 16, 1, 32, nullptr)), SIZE{16, 16},
                                        POINT{8, 8});
        std::printf("the system's drag-image helper: %s\n", image ? "present" : "absent");
        const DWORD effect = SystemDragLoop(data.get(), source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE);
        EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
        ASSERT_FALSE(sink.calls.empty());
        EXPECT_EQ(sink.calls.back(), "drop");
        EXPECT_EQ(sink.dropped.text, L"dragged");
        EXPECT_EQ(sink.lastPoint.x, 150);
        EXPECT_EQ(sink.lastPoint.y, 140);
        EXPECT_FALSE(feedback.effects.empty());
    }
    // Revoked with its owner: the window can be registered anew.
    RecordingSink after;
    ComPtr<OwnedDropTarget> again = MakeDropTarget(after, window);
    EXPECT_EQ(RegisterDragDrop(window, again.get()), S_OK) << "the window stayed registered";
    RevokeDragDrop(window);
    DestroyWindow(window);
}

}  // namespace
