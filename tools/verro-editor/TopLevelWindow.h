#pragma once
// The windowed host's own top-level window, one per system: the parent that the plug-in's editor
// is embedded in, and the screenshot of what it shows.

#include "host/clap/ClapAbi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tinyhost {

class TopLevelWindow
{
public:
    // A visible window of a physical size; null with `error` set when the display cannot be used.
    static std::unique_ptr<TopLevelWindow> create(int width, int height, const std::string& title, std::string& error);
    virtual ~TopLevelWindow() = default;

    // The window as the plug-in receives it in set_parent.
    virtual clap_window_t parent() const = 0;
    virtual void resize(int width, int height) = 0;
    // Handles the window's own pending events; false once the user closed it.
    virtual bool pumpEvents() = 0;
    // The descriptor to wait on for the window's events (-1 where the platform has none).
    virtual int eventFd() const = 0;
    // Where the window's inside (0, 0) lies on the screen, for scripted input.
    virtual void screenOrigin(int& x, int& y) = 0;
    // Straight 8-bit RGBA of what the screen shows inside the window (children included), or of the
    // whole screen (an editor in full screen).
    virtual bool capture(int& width, int& height, std::vector<uint8_t>& rgba, bool wholeScreen = false) = 0;
    // Whether the screen shows anything but black at nine points spread over the window (the window
    // itself is black, so this times an editor's first frame); true where the platform cannot tell.
    virtual bool showsContent() { return true; }
};

} // namespace tinyhost
