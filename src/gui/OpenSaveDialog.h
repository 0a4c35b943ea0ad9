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

class OpenSaveDialog : public support::PropertyOwner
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
    support::Property<std::string> defaultExtension { this, std::string() }; // without the dot: "qwp"
    // Descriptions and patterns alternating, separated by "|": "Presets|*.qwp|All files|*.*".
    support::Property<std::string> filter { this, std::string() };
    support::Property<std::string> initialFolder { this, std::string() };
    support::Property<std::string> name { this, std::string() }; // a suggested file name (not shown on every system)
    support::Property<std::string> chosenPath { this, std::string() }; // UTF-8, set on success
    support::Property<bool> success { this, false };
    // Fired once the dialog is closed, chosen or cancelled (now or later; see `show`).
    support::NotifyEvent completed;

    // Shows the dialog: modal and synchronous on Windows (`completed` has fired when it returns),
    // drawn by the toolkit elsewhere (`completed` fires when the user is done).
    virtual void show() = 0;

    void propertyChanged(support::AbstractProperty*) override { }
};

} // namespace gui
