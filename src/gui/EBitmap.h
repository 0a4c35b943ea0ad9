#pragma once
// The exception thrown when an image cannot be loaded; the message is one of the decoder's texts.

#include <stdexcept>
#include <string>

namespace gui {

class EBitmap : public std::runtime_error
{
public:
    explicit EBitmap(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

} // namespace gui
