#include "win/ole_session.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>

#include <thread>

namespace {

// Each case runs on a thread of its own, so what earlier tests did to the main thread's
// apartment cannot decide the result.
template <typename Body>
void OnFreshThread(Body body) {
    std::thread thread(body);
    thread.join();
}

TEST(OleSession, InitialisesOleOnTheThreadAndReleasesTheApartmentAfterwards) {
    OnFreshThread([] {
        {
            OleSession session;
            EXPECT_TRUE(session.Active());
            // OLE is there already: a further start only counts.
            const HRESULT again = OleInitialize(nullptr);
            EXPECT_EQ(again, S_FALSE);
            if (SUCCEEDED(again)) OleUninitialize();
        }
        // The single-threaded apartment is gone with the session, so the thread may join the
        // multithreaded one, which it could not while the session held it.
        const HRESULT mta = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_EQ(mta, S_OK);
        if (SUCCEEDED(mta)) CoUninitialize();
    });
}

TEST(OleSession, AFailedStartUndoesNothingAtTheEnd) {
    OnFreshThread([] {
        const HRESULT mta = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ASSERT_EQ(mta, S_OK);
        {
            OleSession session;  // OLE needs a single-threaded apartment, which this thread cannot join
            EXPECT_FALSE(session.Active());
        }
        // The thread's own initialisation is still counted: a further one only counts too.
        const HRESULT still = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_EQ(still, S_FALSE);
        if (SUCCEEDED(still)) CoUninitialize();
        CoUninitialize();
    });
}

}  // namespace
