#include "support/windows/WindowsModule.h"

namespace support {

HMODULE ownModule()
{
    HMODULE module = nullptr;
    // The module whose code holds this function; its reference count is left alone.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&ownModule), &module))
        return nullptr;
    return module;
}

HMODULE currentModule()
{
    static HMODULE module = [] {
        HMODULE m = ownModule();
        return m != nullptr ? m : GetModuleHandleW(nullptr);
    }();
    return module;
}

} // namespace support
