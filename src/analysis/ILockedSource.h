#pragma once
// A measurement that a reader brackets with lock() and unlock(): between them its data do not change.

namespace analysis {

class ILockedSource
{
public:
    virtual ~ILockedSource() = default;
    // [main-thread] Returns the new lock count; the first lock takes in what arrived since the last unlock.
    virtual int lock() = 0;
    virtual void unlock() = 0;
};

} // namespace analysis
