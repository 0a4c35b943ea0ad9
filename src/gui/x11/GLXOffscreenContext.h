#pragma once
// An off-screen OpenGL context on an X display (a GLX pbuffer): lets the renderer run without a window,
// for tests under Xvfb and for measuring.

#include "gui/OpenGLFunctions.h"

#include <memory>

namespace gui {

class GLXOffscreenContext
{
public:
    // Opens the display named by $DISPLAY and creates a width x height RGBA pbuffer with a context.
    GLXOffscreenContext(int width, int height);
    ~GLXOffscreenContext();
    GLXOffscreenContext(const GLXOffscreenContext&) = delete;
    GLXOffscreenContext& operator=(const GLXOffscreenContext&) = delete;

    bool valid() const;
    bool makeCurrent();
    int width() const { return width_; }
    int height() const { return height_; }

    // Resolves GL entry points through glXGetProcAddress.
    static void* procAddress(const char* name);
    static gl::ProcLoader loader() { return &GLXOffscreenContext::procAddress; }

private:
    struct State;
    std::unique_ptr<State> state_;
    int width_;
    int height_;
};

} // namespace gui
