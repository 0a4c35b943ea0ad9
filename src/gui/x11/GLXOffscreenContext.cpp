/*
 * Wraps a GLX pbuffer and its rendering context so GL can draw with no window. The Xlib and GLX
 * handles live in a private State, so the header needs neither library. Each constructor step that
 * fails leaves its handle empty: valid() and makeCurrent() check for that, and the destructor
 * skips the empty handles.
 */
#include "gui/x11/GLXOffscreenContext.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace gui {

struct GLXOffscreenContext::State
{
    Display* display = nullptr;
    GLXPbuffer pbuffer = 0;
    GLXContext context = nullptr;
};

GLXOffscreenContext::GLXOffscreenContext(int width, int height)
    : state_(std::make_unique<State>())
    , width_(width)
    , height_(height)
{
    State& s = *state_;
    s.display = XOpenDisplay(nullptr);
    if (s.display == nullptr)
        return;
    // Asks for configurations that can back a pbuffer with 8-bit RGBA channels and double
    // buffering; the first one returned serves both the pbuffer and the context.
    const int attributes[] = { GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
        GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, GLX_DOUBLEBUFFER, True, None };
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(s.display, DefaultScreen(s.display), attributes, &count);
    if (configs == nullptr || count == 0) {
        if (configs != nullptr)
            XFree(configs);
        return;
    }
    const int pbufferAttributes[] = { GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None };
    s.pbuffer = glXCreatePbuffer(s.display, configs[0], pbufferAttributes);
    // A direct-rendering context that shares objects with no other context.
    s.context = glXCreateNewContext(s.display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(configs);
}

GLXOffscreenContext::~GLXOffscreenContext()
{
    State& s = *state_;
    if (s.display == nullptr)
        return;
    // The context is released from this thread before it and its pbuffer are destroyed.
    glXMakeContextCurrent(s.display, None, None, nullptr);
    if (s.context != nullptr)
        glXDestroyContext(s.display, s.context);
    if (s.pbuffer != 0)
        glXDestroyPbuffer(s.display, s.pbuffer);
    XCloseDisplay(s.display);
}

bool GLXOffscreenContext::valid() const
{
    return state_->display != nullptr && state_->pbuffer != 0 && state_->context != nullptr;
}

bool GLXOffscreenContext::makeCurrent()
{
    // The pbuffer is bound as both the draw and the read surface.
    return valid() && glXMakeContextCurrent(state_->display, state_->pbuffer, state_->pbuffer, state_->context);
}

void* GLXOffscreenContext::procAddress(const char* name)
{
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

} // namespace gui
