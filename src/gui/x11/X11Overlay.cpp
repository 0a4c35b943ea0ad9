/*
 * Puts an overlay into the root with the focus, remembering which control had it, and takes it out
 * again. Removal releases the pointer capture if held and restores the focus only when that
 * control is still a child of the root.
 */
#include "gui/x11/X11Overlay.h"

#include "gui/RootControl.h"

#include <algorithm>

namespace gui {

void X11Overlay::showOver(RootControl& root)
{
    // The remembered control may be null.
    savedFocus_ = root.focusChild();
    parent = &root;
    root.setFocusChild(this);
}

void X11Overlay::detach()
{
    Control* root = parent;
    if (root == nullptr)
        return;
    // A press inside the overlay left it holding the pointer.
    if (RootControl* r = this->root(); r != nullptr && r->capturedControl() == this)
        r->setCapture(nullptr);
    // Cleared even when the root held no capture for this overlay.
    setCaptureState(0);
    invalidateAll();
    parent = nullptr;
    const auto& children = root->children();
    // The focus returns only if the remembered control is still among the root's children;
    // otherwise the root's focus is left as it is.
    if (savedFocus_ != nullptr && std::find(children.begin(), children.end(), savedFocus_) != children.end())
        root->setFocusChild(savedFocus_);
    savedFocus_ = nullptr;
}

} // namespace gui
