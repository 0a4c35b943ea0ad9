#pragma once
// The platform's file dialog (created through UserInterface::PlatformDelegate::newOpenSaveDialog) for
// choosing a file to open or a name to save under.
//
// [UI thread] Every operation. The object belongs to whoever asked the delegate for it.

#include "support/NotifyEvent.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"

#include <string>

namespace gui {

class OpenSaveDialog : public PropertyOwner
{
public:
    enum Mode : int
    {
        Open = 0,
        Save = 1,
    };

    explicit OpenSaveDialog(Mode mode)
        : mode(mode)
    {
    }
    ~OpenSaveDialog() override = default;

    const Mode mode;
    Property<std::string> defaultExtension { this, std::string() }; // without the dot: "qwp"
    // Descriptions and patterns alternating, separated by "|": "Presets|*.qwp|All files|*.*".
    Property<std::string> filter { this, std::string() };
    Property<std::string> initialFolder { this, std::string() };
    Property<std::string> name { this, std::string() }; // a suggested file name (not shown on every system)
    Property<std::string> chosenPath { this, std::string() }; // UTF-8, set on success
    Property<bool> success { this, false };
    // Fired once the dialog is closed, chosen or cancelled (now or later; see `show`).
    NotifyEvent completed;

    // Shows the dialog: modal and synchronous on Windows (`completed` has fired when it returns),
    // drawn by the toolkit elsewhere (`completed` fires when the user is done).
    virtual void show() = 0;

    void propertyChanged(AbstractProperty*) override { }
};

} // namespace gui
