#pragma once
// The module (DLL or program) that holds this code: the owner of our window classes and resources.

#include <windows.h>

HMODULE currentModule();
