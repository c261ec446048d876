#pragma once
// A host that asks nothing of a program: the bar's start sequence succeeds and its requests lead
// nowhere. Tests derive from it and answer only what they look at.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "bar/bar_host.h"
#include "core/item.h"
#include "core/lists.h"
#include "win/foreground.h"

class NullBarHost : public BarHost {
public:
    virtual ~NullBarHost() = default;
    bool Created(frmButtons&) override { return true; }
    void CloseRequested(bool) override {}
    void Closing() override {}
    void Hotkey(WPARAM, LPARAM) override {}
    void Activated() override {}
    void WindowNotification(HWND, bool) override {}
    void RunSlot(int, bool) override {}
    void SaveNow() override {}
    ForegroundHistory& Foreground() override { return m_foreground; }
    bool SaveRunning() const override { return false; }
    void PointerLeft() override {}
    MainMenuChoice ShowMainMenu(int, int, UINT) override { return {}; }
    void MainMenuCommand(std::uint32_t) override {}
    bool EndRequested() const override { return false; }
    ButtonMenuChoice ShowButtonMenu() override { return ButtonMenuChoice::None; }
    std::optional<Item> EditButton(int) override { return std::nullopt; }
    std::optional<Item> AddButton(int) override { return std::nullopt; }
    void ListsChanged(ListMask) override {}
    void MenusOutdated() override {}
    void WithdrawHotkeys() override {}
    void RegisterHotkeys() override {}

private:
    ForegroundHistory m_foreground;
};
