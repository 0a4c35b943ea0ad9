#include "core/SharedLibrary.h"

#include "core/PresetSession.h"

SharedLibrary::SharedLibrary()
    : presets(std::string(), PresetSession::fileExtension())
{
}

SharedLibrary& SharedLibrary::get()
{
    static SharedLibrary library;
    return library;
}
