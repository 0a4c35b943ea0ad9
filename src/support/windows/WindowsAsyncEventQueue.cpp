/*
 * Implements AsyncEventQueue with one hidden message-only window per queue. post sends WM_APP
 * carrying message and argument, and the window procedure finds the queue through GWLP_USERDATA
 * and delivers them. The window class is registered with the first queue and unregistered with the
 * last, counted by gLiveQueues. pumpAll dispatches only WM_APP messages of live windows and checks
 * the live list again after each dispatch, since a handler may destroy queues.
 */
#include "support/windows/WindowsAsyncEventQueue.h"

#include "support/windows/WindowsModule.h"

#include <algorithm>
#include <vector>

namespace support {

namespace {

const wchar_t kClassName[] = L"QW_QueueWindow";

// Queues are made and destroyed on the host's main thread only, so plain counters do.
int gLiveQueues = 0;
std::vector<WindowsAsyncEventQueue*>& liveQueues()
{
    static std::vector<WindowsAsyncEventQueue*> queues;
    return queues;
}

} // namespace

std::unique_ptr<AsyncEventQueue> AsyncEventQueue::create()
{
    return std::make_unique<WindowsAsyncEventQueue>();
}

std::size_t AsyncEventQueue::pumpAll()
{
    std::size_t delivered = 0;
    // The list is copied before iterating, because handlers may add or remove queues while the
    // pump runs.
    std::vector<WindowsAsyncEventQueue*> queues = liveQueues();
    for (WindowsAsyncEventQueue* q : queues) {
        auto& live = liveQueues();
        if (std::find(live.begin(), live.end(), q) == live.end())
            continue; // destroyed by a handler meanwhile
        HWND window = q->window();
        MSG msg;
        // The window filter limits PeekMessageW to this queue, and the WM_APP range leaves every
        // other message in the thread's queue.
        while (window != nullptr && PeekMessageW(&msg, window, WM_APP, WM_APP, PM_REMOVE)) {
            DispatchMessageW(&msg);
            ++delivered;
            if (std::find(live.begin(), live.end(), q) == live.end())
                break;
        }
    }
    return delivered;
}

WindowsAsyncEventQueue::WindowsAsyncEventQueue()
{
    HINSTANCE module = currentModule();
    if (gLiveQueues++ == 0) {
        WNDCLASSW wc {};
        wc.lpfnWndProc = &WindowsAsyncEventQueue::windowProc;
        wc.hInstance = module;
        wc.lpszClassName = kClassName;
        RegisterClassW(&wc); // a failure shows as a missing window
    }
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
    // windowProc finds the queue through this pointer; when window creation failed, post returns
    // false.
    if (window_ != nullptr)
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    liveQueues().push_back(this);
}

WindowsAsyncEventQueue::~WindowsAsyncEventQueue()
{
    auto& live = liveQueues();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (window_ != nullptr) {
        // The pointer is cleared first, so a message dispatched during destruction finds no queue.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_); // drops the messages still queued for it
    }
    if (--gLiveQueues == 0)
        UnregisterClassW(kClassName, currentModule());
}

bool WindowsAsyncEventQueue::post(int32_t message, uint64_t argument)
{
    if (window_ == nullptr)
        return false;
    if (!PostMessageW(window_, WM_APP, WPARAM(message), LPARAM(argument)))
        return false;
    // wake runs only after PostMessageW has queued the message.
    wake();
    return true;
}

LRESULT CALLBACK WindowsAsyncEventQueue::windowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_APP) {
        auto* queue = reinterpret_cast<WindowsAsyncEventQueue*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (queue != nullptr)
            queue->deliver(static_cast<int32_t>(wParam), static_cast<uint64_t>(lParam));
        // The queue may be gone now; nothing of it is touched below.
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

} // namespace support
