#pragma once
// The asynchronous event queue on a hidden message-only window of the class "QW_QueueWindow" (a
// message-only window needs no desktop, so it also works where no display exists); post sends
// WM_APP to it, and the window procedure delivers on the thread that created it.

#include "support/AsyncEventQueue.h"

#include <windows.h>

namespace support {

class WindowsAsyncEventQueue : public AsyncEventQueue
{
public:
    WindowsAsyncEventQueue();
    ~WindowsAsyncEventQueue() override;

    // [any-thread] PostMessage of WM_APP with the message and the argument.
    bool post(int32_t message, uint64_t argument) override;

    HWND window() const { return window_; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
};

} // namespace support
