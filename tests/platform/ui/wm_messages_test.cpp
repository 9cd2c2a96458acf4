// Message queues: sends across threads in every wait, the quit request, dead windows.
#include "wm/event_sources.h"
#include "wm_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <unistd.h>

namespace headless = platform::headless;
using namespace wm_test;

namespace {

constexpr UINT kPing = WM_USER + 5;

const char* kOneButton = R"(DIALOG 0 0 100 40
STYLE 0x90C80840
CAPTION "Ping"
FONT 8 "MS Sans Serif"
CONTROL "OK" 1 "BUTTON" 0x50010000 20 20 60 14
)";

INT_PTR CALLBACK PingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message != kPing) return FALSE;
    // Answered on the dialog's own thread, inside its modal loop.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, LONG_PTR(wParam) * 2);
    EndDialog(dialog, 7);
    return TRUE;
}

TEST(WmMessages, SendFromAnotherThreadIsAnsweredInsideAModalDialog) {
    headless::SetModalIdleLimit(5000);
    std::thread sender;
    std::atomic<LRESULT> answer{0};
    std::atomic<DWORD> answeredOn{0};
    headless::OnNextModal([&](HWND dialog) {
        sender = std::thread([&, dialog] { answer = SendMessageA(dialog, kPing, 21, 0); });
        answeredOn = GetCurrentThreadId();
    });
    INT_PTR result =
        platform::wm::RunModalDialog(ParseOrDie(kOneButton), nullptr, nullptr, PingDialogProc, 0);
    sender.join();
    EXPECT_EQ(result, 7);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(answeredOn, GetCurrentThreadId());
}

TEST(WmMessages, SendFromAnotherThreadIsAnsweredWhileAMessageBoxWaits) {
    headless::SetModalIdleLimit(5000);
    HWND owner = MakeTopLevel({100, 100, 400, 300}, "owner");
    std::atomic<DWORD> handledOn{0};
    Answers()[owner] = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != kPing) return false;
        handledOn = GetCurrentThreadId();
        // Close the box that is waiting, from inside its own loop.
        EndDialog(headless::FindTopLevelWindow("Waiting"), IDOK);
        *result = 99;
        return true;
    };
    std::thread sender;
    std::atomic<LRESULT> answer{0};
    headless::OnNextModal(
        [&](HWND) { sender = std::thread([&] { answer = SendMessageA(owner, kPing, 0, 0); }); });
    EXPECT_EQ(MessageBoxA(owner, "text", "Waiting", MB_OK), IDOK);
    sender.join();
    EXPECT_EQ(answer, 99);
    EXPECT_EQ(handledOn, GetCurrentThreadId());
    Answers().erase(owner);
    DestroyWindow(owner);
}

TEST(WmMessages, SendToAWindowDestroyedWhileTheSenderWaitsReturnsZero) {
    HWND target = MakeTopLevel({0, 0, 50, 50});
    Log().clear();
    std::atomic<bool> sending{false};
    std::atomic<LRESULT> answer{-1};
    std::thread sender([&] {
        sending = true;
        answer = SendMessageA(target, kPing, 0, 0);
    });
    while (!sending)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let it block
    // The owner destroys the window without ever taking the message.
    DestroyWindow(target);
    sender.join();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Count(target, kPing), 0u);
}

TEST(WmMessages, SendToAWindowWhoseThreadHasEndedReturnsZero) {
    HWND orphan = nullptr;
    std::thread([&] { orphan = MakeTopLevel({0, 0, 50, 50}); }).join();
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(SendMessageA(orphan, kPing, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(orphan, kPing, 0, 0));
}

// The window's thread ends while a send to it waits, never having taken it: the sender is
// released with 0 rather than waiting for ever.
TEST(WmMessages, SendWaitingWhenTheWindowsThreadEndsReturnsZero) {
    std::atomic<HWND> target{nullptr};
    std::atomic<bool> sending{false};
    std::thread owner([&] {
        target = MakeTopLevel({0, 0, 50, 50});
        while (!sending)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let the send block
    });
    while (!target)
        std::this_thread::yield();
    std::atomic<LRESULT> answer{-1};
    sending = true;
    answer = SendMessageA(target, kPing, 0, 0);
    owner.join();
    EXPECT_EQ(answer, 0);
}

// A module's descriptor is watched by the waiting loop: its data wakes GetMessageA, and the
// source's dispatch runs on the loop's thread with the readiness its prepare asked for.
TEST(WmMessages, EventSourceWakesTheWaitingLoopAndIsDispatchedOnItsThread) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    HWND window = MakeTopLevel({0, 0, 50, 50});
    headless::Pump();
    const std::thread::id loop = std::this_thread::get_id();
    int prepares = 0, dispatches = 0;
    bool onLoopThread = true;
    platform::wm::EventSource source;
    source.prepare = [&](std::vector<pollfd>* watched, int*) {
        ++prepares;
        watched->push_back(pollfd{fds[0], POLLIN, 0});
        return false;
    };
    source.dispatch = [&](const pollfd* ready, size_t count) {
        ++dispatches;
        onLoopThread = onLoopThread && std::this_thread::get_id() == loop;
        if (count == 1 && (ready[0].revents & POLLIN)) {
            char byte = 0;
            if (read(fds[0], &byte, 1) == 1) PostMessageA(window, kPing, WPARAM(byte), 0);
        }
    };
    int id = platform::wm::AddEventSource(source);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        char byte = 42;
        EXPECT_EQ(write(fds[1], &byte, 1), 1);
    });
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    writer.join();
    EXPECT_EQ(msg.message, kPing);
    EXPECT_EQ(msg.wParam, WPARAM(42));
    EXPECT_TRUE(onLoopThread);
    EXPECT_EQ(prepares, dispatches);
    platform::wm::RemoveEventSource(id);
    const int after = dispatches;
    headless::Pump();
    EXPECT_EQ(dispatches, after);
    DestroyWindow(window);
    close(fds[0]);
    close(fds[1]);
}

TEST(WmMessages, BogusAndDestroyedHandlesFailHarmlessly) {
    HWND gone = MakeTopLevel({0, 0, 50, 50});
    DestroyWindow(gone);
    HWND bogus = reinterpret_cast<HWND>(uintptr_t(0xDEAD0));
    for (HWND h : {gone, bogus, static_cast<HWND>(nullptr)}) {
        RECT r{1, 2, 3, 4};
        EXPECT_EQ(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0), 0);
        EXPECT_FALSE(PostMessageA(h, kPing, 0, 0) && h);
        EXPECT_FALSE(IsWindow(h));
        EXPECT_FALSE(GetClientRect(h, &r));
        EXPECT_FALSE(DestroyWindow(h));
        EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), 0);
        EXPECT_EQ(GetDlgItem(h, 1), nullptr);
        EXPECT_EQ(headless::WindowText(h), "");
    }
}

// A library's pump: take everything pending, stop at the quit without passing it on.
TEST(WmMessages, PendingQuitTakenByPeekMessageIsLost) {
    HWND window = MakeTopLevel({0, 0, 50, 50});
    headless::Pump();
    Log().clear();
    PostQuitMessage(0);
    PostMessageA(window, kPing, 1, 0);
    MSG msg;
    std::vector<UINT> taken;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(msg.message);
        if (msg.message == WM_QUIT) break;
        DispatchMessageA(&msg);
    }
    // The quit comes once the queue is otherwise empty, and then it is gone.
    EXPECT_EQ(taken, (std::vector<UINT>{kPing, WM_QUIT}));
    EXPECT_EQ(Count(window, kPing), 1u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // Without PM_REMOVE it stays.
    PostQuitMessage(4);
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 4u);
    DestroyWindow(window);
}

// A quit that reaches a modal loop ends it and is posted again, so every loop outside ends
// too: a program whose main window is a modal dialog returns from it.
TEST(WmMessages, QuitEndsNestedModalLoopsAndStaysForTheOutside) {
    auto outer = ParseOrDie(kOneButton);
    int innerReturned = 0;
    headless::OnNextModal([&](HWND dialog) {
        headless::OnNextModal([](HWND) { PostQuitMessage(3); });
        platform::wm::RunModalDialog(ParseOrDie(kOneButton), nullptr, dialog, PingDialogProc, 0);
        ++innerReturned;
    });
    platform::wm::RunModalDialog(outer, nullptr, nullptr, PingDialogProc, 0);
    EXPECT_EQ(innerReturned, 1);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(headless::FindTopLevelWindow("Ping"), nullptr);
}

} // namespace
