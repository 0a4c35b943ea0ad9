/*
 * Keeps one SharedLibrary per process, built on the first call to get and returned by every later
 * call.
 */
#include "core/SharedLibrary.h"

#include "core/PresetSession.h"

namespace core {

SharedLibrary::SharedLibrary()
    : presets(std::string(), PresetSession::fileExtension())
{
}

SharedLibrary& SharedLibrary::get()
{
    static SharedLibrary library;
    return library;
}

} // namespace core
