#pragma once
// The outcome of a load or save: code 0 for success, -1 for failure, and a message for the user.

#include <cstdint>
#include <string>

namespace presets {

class ErrorResult
{
public:
    ErrorResult() = default;
    ErrorResult(int32_t code, std::string message)
        : code(code)
        , message(std::move(message))
    {
    }
    virtual ~ErrorResult() = default;
    ErrorResult(const ErrorResult&) = default;
    ErrorResult& operator=(const ErrorResult&) = default;

    bool ok() const { return code == 0; }
    bool failed() const { return code != 0; }
    void clear()
    {
        code = 0;
        message.clear();
    }

    int32_t code = 0;
    std::string message;
};

} // namespace presets
