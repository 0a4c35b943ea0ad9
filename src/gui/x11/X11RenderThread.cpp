/*
 * Drives a hardware-drawn editor window from a thread of its own. start opens a separate X
 * connection and creates a GLX context for the window's own visual. It initialises the renderer
 * with that context current, releases the context, and then starts run, which holds the context
 * current for its whole life. Each pass waits for the frame deadline, or sleeps until wake after
 * kIdlePassesBeforeSleeping passes without drawing. It then paints the control's tree under the
 * control's lock if anything is dirty and visible, swaps, and publishes the painted count as
 * frames under the mutex. The main thread pairs nextFrame with waitForFrame, and the destructor
 * sets stop and joins.
 */
#include "gui/x11/X11RenderThread.h"

#include "gui/Canvas.h"
#include "gui/OpenGLRenderer.h"
#include "gui/OpenGLTexture.h"
#include "gui/UserInterface.h"
#include "gui/x11/X11Control.h"
#include "gui/x11/X11ErrorTrap.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace gui {

namespace {

// Double-buffered RGBA, 8 bits per colour, no depth buffer; None ends the list.
int glxAttributes[]
    = { GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 0, None };

// The renderer resolves its GL entry points through this.
void* procAddress(const char* name)
{
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

} // namespace

struct X11RenderThread::State
{
    X11Control* control = nullptr;
    Display* display = nullptr; // the thread's own connection
    Window window = 0;
    GLXContext context = nullptr;
    std::unique_ptr<OpenGLRenderer> renderer;
    std::chrono::duration<double, std::milli> period { 16.666668 };

    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable frameDone;
    bool stop = false;
    bool woken = false; // the main thread has something dirty
    // Incremented only while the control is locked, so nextFrame read under the same lock is the
    // number the next painting pass will reach.
    std::atomic<int> painted { 0 }; // written under the editor lock
    std::atomic<int> frames { 0 }; // swapped

    // Releases and destroys the context before closing the connection; this also cleans up after a
    // start that fails partway.
    ~State()
    {
        if (display != nullptr) {
            if (context != nullptr) {
                glXMakeCurrent(display, None, nullptr);
                glXDestroyContext(display, context);
            }
            XCloseDisplay(display);
        }
    }
};

unsigned long X11RenderThread::chooseVisual(Display* display)
{
    if (display == nullptr)
        return 0;
    int errorBase = 0, eventBase = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase))
        return 0;
    XVisualInfo* info = glXChooseVisual(display, DefaultScreen(display), glxAttributes);
    if (info == nullptr)
        return 0;
    // Only a 24-bit TrueColor visual is accepted; any other result counts as none.
    const unsigned long id = info->depth == 24 && info->c_class == TrueColor ? info->visualid : 0;
    XFree(info);
    return id;
}

double X11RenderThread::framePeriodMs(int acceleration)
{
    // Only the low four bits count: 0x12 gives 33.333336, and 0x10 gives the default 16.666668.
    switch (acceleration & 0x0F) {
    case 2:
        return 33.333336;
    case 3:
        return 50.0;
    default:
        return 16.666668;
    }
}

X11RenderThread::X11RenderThread(std::unique_ptr<State> state)
    : state_(std::move(state))
{
}

std::unique_ptr<X11RenderThread> X11RenderThread::start(X11Control& control, unsigned long window, int acceleration)
{
    auto s = std::make_unique<State>();
    s->control = &control;
    s->window = Window(window);
    s->period = std::chrono::duration<double, std::milli>(framePeriodMs(acceleration));
    s->display = XOpenDisplay(nullptr);
    if (s->display == nullptr)
        return nullptr;
    {
        // The trap turns X errors, such as a window that no longer exists, into a null result;
        // State's destructor then closes the connection.
        X11ErrorTrap trap(s->display);
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(s->display, s->window, &attributes) || !trap.ok())
            return nullptr;
        // The context is made for exactly the window's own visual, so it is compatible with the
        // window when made current.
        XVisualInfo pattern {};
        pattern.visualid = XVisualIDFromVisual(attributes.visual);
        int count = 0;
        XVisualInfo* info = XGetVisualInfo(s->display, VisualIDMask, &pattern, &count);
        if (info == nullptr)
            return nullptr;
        s->context = glXCreateContext(s->display, info, nullptr, True);
        XFree(info);
        if (s->context == nullptr || !trap.ok())
            return nullptr;
    }
    if (!glXMakeCurrent(s->display, s->window, s->context))
        return nullptr;
    s->renderer = std::make_unique<OpenGLRenderer>(control.userInterface().backing());
    const OpenGLRenderer::Support support = s->renderer->initialize(&procAddress, acceleration);
    // Released here so the render thread can make it current, since a GLX context is current in at
    // most one thread at a time.
    glXMakeCurrent(s->display, None, nullptr);
    if (support != OpenGLRenderer::Support::Ok)
        return nullptr;
    std::unique_ptr<X11RenderThread> thread(new X11RenderThread(std::move(s)));
    // Started only after the object owns the state; the destructor joins before state_ is freed,
    // so the captured pointer stays valid.
    thread->state_->thread = std::thread([t = thread.get()] { t->run(); });
    return thread;
}

X11RenderThread::~X11RenderThread()
{
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // Set under the mutex so that run's wait predicates cannot miss it.
        state_->stop = true;
    }
    state_->wake.notify_all();
    if (state_->thread.joinable())
        state_->thread.join();
}

void X11RenderThread::run()
{
    State& s = *state_;
    using Clock = std::chrono::steady_clock;
    glXMakeCurrent(s.display, s.window, s.context);
    auto next = Clock::now();
    int idlePasses = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            // At the default period, 30 passes without drawing are about 500 ms; at a period of 50
            // ms, they are 1.5 s.
            if (idlePasses >= kIdlePassesBeforeSleeping) {
                s.wake.wait(lock, [&s] { return s.stop || s.woken; });
                // Restarting the schedule after a sleep keeps the wake from counting as missed
                // deadlines.
                next = Clock::now();
            } else {
                s.wake.wait_until(lock, next, [&s] { return s.stop; });
            }
            // A wake that arrives while the thread is still busy is cleared here, so it cannot cut
            // a later sleep short.
            s.woken = false;
            if (s.stop)
                break;
        }
        next += std::chrono::duration_cast<Clock::duration>(s.period);
        const auto now = Clock::now();
        if (next < now)
            next = now; // a late pass does not try to catch up

        X11Control& c = *s.control;
        bool drew = false;
        // Painting and clearDirty happen under the control's lock, so the main thread cannot
        // change the tree mid-frame, and painted stays consistent with nextFrame.
        c.lock();
        if (!c.dirtyRect().isEmpty() && c.visibleOnScreen()) {
            const IntRect viewport = c.userInterface().backing().toDevice(c.bounds());
            s.renderer->beginFrame(viewport);
            Canvas canvas(s.renderer.get());
            canvas.setClip(c.bounds());
            c.paintTree(canvas);
            c.clearDirty();
            ++s.painted;
            drew = true;
        }
        c.unlock();
        idlePasses = drew ? 0 : idlePasses + 1;
        if (drew) {
            // Swapped after the control is unlocked, so the main thread is not held up by the
            // swap; frames is stored under the mutex so that waitForFrame's predicate cannot miss
            // the notification.
            glXSwapBuffers(s.display, s.window);
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                s.frames = s.painted.load();
            }
            s.frameDone.notify_all();
        }
    }
    // Textures die with the context; the queued names are dropped with it.
    s.renderer->textures()->takeDeleted();
    glXMakeCurrent(s.display, None, nullptr);
}

int X11RenderThread::nextFrame() const
{
    // Valid only with the editor lock held, which keeps painted from moving until the next
    // painting pass.
    return state_->painted.load() + 1;
}

void X11RenderThread::wake()
{
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->woken = true;
    }
    state_->wake.notify_all();
}

bool X11RenderThread::waitForFrame(int frame)
{
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    // The predicate's value is returned: false after one second without the frame; true once it is
    // shown or the thread is stopping.
    return s.frameDone.wait_for(lock, std::chrono::seconds(1), [&] { return s.frames.load() >= frame || s.stop; });
}

int X11RenderThread::framesDrawn() const
{
    return state_->frames.load();
}

} // namespace gui
