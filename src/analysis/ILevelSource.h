#pragma once
// A level meter: a few values read by index, and two reset operations the reader can request.

namespace analysis {

class ILevelSource
{
public:
    static constexpr int kValueCount = 5;
    enum Request : unsigned
    {
        ResetFirst = 0x1,
        ResetSecond = 0x2,
    };

    virtual ~ILevelSource() = default;
    virtual float value(int index) const = 0;
    virtual int state() const = 0;
};

} // namespace analysis
