#pragma once
// The product-independent heart of every editor: it listens to the plug-in core and to the user
// interface, links value controls to parameters (ControlChangeManager), runs the events posted to
// the editor (-1 open the pending address, -2 open the help file, -3 close a dialog, -5 apply the
// interface size, -128 record an undo step) and the core's notifications (-1025 ... -1033), and owns
// the undo and A/B commands and the help hint panel.
//
// [main-thread] Every operation. The editor owns the controls it makes (made with `make`), and
// destroys them, last made first, before itself.

#include "core/GenericPlugin.h"
#include "editor/ControlChangeManager.h"
#include "editor/EditorHost.h"
#include "gui/Animator.h"
#include "gui/Control.h"
#include "gui/UserInterface.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gui {
class Label;
}

namespace editor {

class GenericPluginInterfaceBase : public gui::Control,
                                   public ControlChangeManager,
                                   public core::PluginListener,
                                   public gui::UserInterface::Listener
{
public:
    // Posted events of the editor.
    enum PostedEvent : int
    {
        OpenPendingAddress = -1,
        OpenHelpFile = -2,
        CloseDialog = -3,
        ApplyInterfaceSize = -5,
        RecordUndoStep = -128,
    };

    GenericPluginInterfaceBase(gui::UserInterface& ui, core::GenericPlugin& core, EditorHost* host);
    ~GenericPluginInterfaceBase() override;

    core::GenericPlugin& core() const { return core_; }
    EditorHost* host() const { return host_; }
    // The editor's animation clock: 15 ticks per second while anything moves, the idle tick at rest.
    gui::Animator& animator() const { return *animator_; }
    static constexpr int kFrameRate = 15;

    // --- Undo, redo and A/B (the top bar's commands).
    void undo();
    void redo();
    void switchAB();
    void copyAB();
    // Advances the history by one snapshot and marks the A/B state changed; when `index` is a
    // parameter of the interface defaults, the defaults file is rewritten for it.
    void recordUndoStep(int index = -1);
    bool canUndo() const;
    bool canRedo() const;

    // --- Help hints. "$plugin" becomes the product name. Shown when the text is not empty and hints
    // are on (or `forced`), and not in MIDI learn mode; `place` moves the panel to its standard place.
    void showHint(const std::string& text, bool forced, bool place);
    void hideHint();
    bool hintShown() const;
    std::string hintText() const;
    static std::string substitutePluginName(std::string text, const std::string& name);

    // PluginListener
    void pluginNotification(int32_t code, int32_t argument) override;
    // gui::UserInterface::Listener
    void helpTextChanged(const std::string& text) override;
    // Posted events.
    void componentNotification(int code) override;

protected:
    // Makes a control owned by the editor with `parent` as its parent.
    template <class T, class... A> T& make(gui::Control* parent, A&&... args)
    {
        auto control = std::make_unique<T>(userInterface(), std::forward<A>(args)...);
        T& ref = *control;
        if (parent != nullptr)
            ref.parent = parent;
        owned_.push_back(std::move(control));
        return ref;
    }
    // Destroys an owned control (and forgets it).
    void destroy(gui::Control* control);
    // Destroys every owned control, the last made first. Each editor class whose members the controls
    // use (art, styles) calls it first in its destructor.
    void destroyControls();

    // Hooks of the shell and the product editor.
    virtual void parametersChanged(int index) { }
    virtual void presetChanged() { }
    virtual void controllerReported(int controller) { }
    virtual void controllerMapChanged() { }
    virtual void speakerSetChanged() { }
    virtual void commandsChanged() { }
    virtual void openPendingAddress() { }
    virtual void openHelpFile() { }
    virtual void closeDialog() { }
    virtual void applyInterfaceSize() { }
    // Per-tick work of the editor, before the animated objects step.
    virtual void animationTick() { }
    // Where a placed hint goes (the product editor decides).
    virtual gui::Point hintPosition() const { return { 10, 40 }; }
    virtual bool inMidiLearnMode() const { return false; }

    // The hint panel (made by the product editor; null until then).
    gui::Label* hintLabel_ = nullptr;

private:
    core::GenericPlugin& core_;
    EditorHost* host_;
    std::unique_ptr<gui::Animator> animator_;
    std::vector<std::unique_ptr<gui::Control>> owned_;
};

} // namespace editor
