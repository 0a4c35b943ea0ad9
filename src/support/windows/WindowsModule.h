#pragma once
// The module (DLL or program) that holds this code: the owner of our window classes and resources.

#include <windows.h>

namespace support {

// The module that holds this code, or null when the system cannot tell.
HMODULE ownModule();
// ownModule(), or the process's main module when the system cannot tell.
HMODULE currentModule();

} // namespace support
