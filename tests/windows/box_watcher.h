#pragma once
// Watches this process's message boxes from a thread of its own while the test's thread waits
// in them: reads each box's text, counts how many are open at once, and closes each one after
// it has stayed open for the given time. A box takes the front window and the keyboard focus,
// so its tests run with a desktop to themselves.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

class BoxWatcher {
public:
    explicit BoxWatcher(int holdMs = 0) : m_holdMs(holdMs), m_thread([this] { Run(); }) {
        EXPECT_FALSE(OnSharedWineDisplay()) << "a test that shows message boxes needs a private desktop";
    }
    ~BoxWatcher() {
        m_stop = true;
        m_thread.join();
    }
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    // The texts of the boxes seen so far, in the order they appeared.
    std::vector<std::wstring> Texts() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }
    // Their titles, in the same order.
    std::vector<std::wstring> Titles() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_titles;
    }
    // The most boxes that were open at the same time.
    std::size_t MostOpen() const { return m_mostOpen; }

private:
    using Clock = std::chrono::steady_clock;

    static BOOL CALLBACK Collect(HWND wnd, LPARAM lp) noexcept {
        DWORD pid = 0;
        GetWindowThreadProcessId(wnd, &pid);
        wchar_t cls[16] = {};
        GetClassNameW(wnd, cls, 16);
        if (pid == GetCurrentProcessId() && std::wstring(cls) == L"#32770" && IsWindowVisible(wnd))
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(wnd);
        return TRUE;
    }

    void Run() {
        std::map<HWND, Clock::time_point> firstSeen;
        while (!m_stop) {
            std::vector<HWND> open;
            EnumWindows(Collect, reinterpret_cast<LPARAM>(&open));
            if (open.size() > m_mostOpen) m_mostOpen = open.size();
            const auto now = Clock::now();
            // A closed box's handle may come back for the next box.
            std::erase_if(firstSeen, [&](const auto& seen) {
                return std::find(open.begin(), open.end(), seen.first) == open.end();
            });
            for (HWND box : open) {
                auto [at, fresh] = firstSeen.emplace(box, now);
                if (fresh) {
                    wchar_t title[256] = {};
                    GetWindowTextW(box, title, 256);
                    wchar_t text[4096] = {};
                    GetDlgItemTextW(box, 0xFFFF, text, 4096);
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_titles.emplace_back(title);
                    m_texts.emplace_back(text);
                }
                if (now - at->second >= std::chrono::milliseconds(m_holdMs))
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
            Sleep(20);
        }
    }

    const int m_holdMs;
    std::atomic<bool> m_stop{false};
    std::atomic<std::size_t> m_mostOpen{0};
    std::mutex m_mutex;
    std::vector<std::wstring> m_texts, m_titles;
    std::thread m_thread;  // last: starts once the members above exist
};
