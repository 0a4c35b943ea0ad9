#pragma once
// The platform's folder chooser (created through UserInterface::PlatformDelegate::newFolderDialog).
//
// [UI thread] Every operation. The object belongs to whoever asked the delegate for it.

#include "support/NotifyEvent.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"

#include <string>

namespace gui {

class SelectFolderDialog : public support::PropertyOwner
{
public:
    SelectFolderDialog() = default;
    ~SelectFolderDialog() override = default;

    // In: the initial folder; out: the chosen folder with a trailing separator (unchanged on cancel).
    support::Property<std::string> folder { this, std::string() };
    support::Property<std::string> prompt { this, std::string() };
    support::Property<bool> success { this, false };
    // Fired once the dialog is closed, chosen or cancelled (now or later, as OpenSaveDialog::show).
    support::NotifyEvent completed;

    virtual void show() = 0;

    // The prompt as shown: with ":" appended unless it ends with one already (empty stays empty).
    std::string shownPrompt() const
    {
        const std::string& p = prompt.value();
        return p.empty() || p.back() == ':' ? p : p + ":";
    }

    void propertyChanged(support::AbstractProperty*) override { }
};

} // namespace gui
