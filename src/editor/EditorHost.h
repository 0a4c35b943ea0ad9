#pragma once
// What the product editor asks of the window that hosts it (the CLAP editor on each system): a new
// size from the host, the scale of the monitor and a new backing scale, and full screen.
//
// [main-thread] Every operation.

#include <string>

namespace editor {

class EditorHost
{
public:
    virtual ~EditorHost() = default;
    // Asks the host to resize its window to a logical size; false when the host refuses.
    virtual bool requestResize(float width, float height) = 0;
    // The scale of the monitor the editor is on (1 when unknown).
    virtual float monitorScale() const { return 1.0f; }
    // Applies a new backing scale to the window (the size in logical points stays).
    virtual void applyBackingScale(float scale) { }
    // Full screen: false when the window cannot fill the screen.
    virtual bool setFullScreen(bool on) { return false; }
    virtual bool fullScreen() const { return false; }
    // The user manual to open when the installation records no help file: a file installed beside
    // the plug-in or the maker's online manual; empty when there is none.
    virtual std::string manualLocation() const { return {}; }
};

} // namespace editor
