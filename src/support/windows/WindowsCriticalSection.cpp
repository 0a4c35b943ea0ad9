#include "support/windows/WindowsCriticalSection.h"

std::unique_ptr<CriticalSection> CriticalSection::create()
{
    return std::make_unique<WindowsCriticalSection>();
}
