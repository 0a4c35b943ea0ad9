#pragma once
// Raised when a named resource that the library must hold is missing ("Resource not found").

#include <stdexcept>

namespace support {

class EResource : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace support
