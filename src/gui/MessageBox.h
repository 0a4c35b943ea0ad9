#pragma once
// Flags of UserInterface::PlatformDelegate::messageBox and the rules every platform shows them by.

#include <string>

namespace gui {

enum MessageBoxFlags : int
{
    MessageBoxInformation = 0, // OK alone, titled "Information"
    MessageBoxQuestion = 1, // with MessageBoxOkCancel: titled "Confirmation"
    MessageBoxOkCancel = 2, // OK and Cancel
    MessageBoxConfirmation = MessageBoxQuestion | MessageBoxOkCancel,
};

enum MessageBoxResult : int
{
    MessageBoxCancelled = 0, // Cancel, closed, or not shown at all
    MessageBoxOK = 1,
};

inline bool messageBoxHasCancel(int flags)
{
    return (flags & MessageBoxOkCancel) != 0;
}

inline std::string messageBoxTitle(int flags)
{
    return (flags & MessageBoxConfirmation) == MessageBoxConfirmation ? "Confirmation" : "Information";
}

} // namespace gui
