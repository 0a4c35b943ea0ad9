#include "support/windows/WindowsModule.h"

HMODULE currentModule()
{
    static HMODULE module = [] {
        HMODULE m = nullptr;
        // The module that contains this function; the process's main module if that fails.
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                reinterpret_cast<LPCWSTR>(&currentModule), &m))
            m = GetModuleHandleW(nullptr);
        return m;
    }();
    return module;
}
