#pragma once
// Value controls that move together while Alt is held on one of them. Modes: 0 the same delta, 1 the
// opposite delta, 2 an equal offset of position, 3 an equal ratio of position (positions through each
// member's mapping and the group's forward mapping, and back through the inverse).
//
// Linking two controls merges them into one group; a control already in another group leaves it first,
// and a group left with one member dissolves. Members are not owned: a destroyed member leaves.
//
// [UI thread] Every operation.

#include <functional>
#include <memory>
#include <vector>

namespace gui {

class ValueControl;

class ValueControlGroup
{
public:
    enum Mode : int
    {
        SameDelta = 0,
        OppositeDelta = 1,
        EqualOffset = 2,
        EqualRatio = 3,
    };

    explicit ValueControlGroup(int mode = SameDelta)
        : mode(mode)
    {
    }

    int mode;
    std::function<float(float)> forward; // empty: identity
    std::function<float(float)> inverse;

    const std::vector<ValueControl*>& members() const { return members_; }
    int size() const { return int(members_.size()); }

    // Puts `b` into `a`'s group (made when `a` has none); `b` leaves its old group first.
    static void link(ValueControl& a, ValueControl& b, int mode);
    // Takes `c` out of its group; a group left with one member dissolves.
    static void leave(ValueControl& c);

    // The members other than `source` begin (phase 0) or end (phase 2) gestures of their own.
    void begin(ValueControl& source);
    void end(ValueControl& source);
    // Moves the other members after `source` changed by `delta` (or, with `dryRun`, would change by it);
    // returns the largest distance a member moved.
    int apply(ValueControl& source, int delta, bool dryRun);

private:
    int memberTarget(ValueControl& member, ValueControl& source, int sourceValue) const;
    float fwd(float p) const { return forward ? forward(p) : p; }
    float inv(float p) const { return inverse ? inverse(p) : p; }

    std::vector<ValueControl*> members_;
};

} // namespace gui
