/*
 * Links value controls into one shared group, held through each member's group_ pointer. link
 * merges controls into a group, and leave removes one, dissolving a group left with a single
 * member. begin, end and apply walk a copy of the member list and skip any member removed
 * meanwhile, because applyChange calls out to listeners that may unlink or destroy controls. apply
 * gives each other member a delta: the source's own delta, or one derived from positions according
 * to the mode.
 */
#include "gui/ValueControlGroup.h"

#include "gui/ValueControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gui {

void ValueControlGroup::link(ValueControl& a, ValueControl& b, int mode)
{
    if (&a == &b)
        return;
    if (!a.group_) {
        a.group_ = std::make_shared<ValueControlGroup>(mode);
        a.group_->members_.push_back(&a);
    }
    // The mode is set on every call, also for an existing group.
    a.group_->mode = mode;
    if (b.group_ == a.group_)
        return;
    if (b.group_)
        leave(b);
    b.group_ = a.group_;
    a.group_->members_.push_back(&b);
}

void ValueControlGroup::leave(ValueControl& c)
{
    std::shared_ptr<ValueControlGroup> g = std::move(c.group_);
    c.group_.reset();
    c.linkActive_ = false;
    if (!g)
        return;
    auto& m = g->members_;
    m.erase(std::remove(m.begin(), m.end(), &c), m.end());
    // The last member is unlinked too; the group is freed once no caller's copy holds it.
    if (m.size() == 1) {
        m.front()->group_.reset();
        m.front()->linkActive_ = false;
        m.clear();
    }
}

void ValueControlGroup::begin(ValueControl& source)
{
    const std::vector<ValueControl*> members = members_;
    for (ValueControl* m : members)
        if (m != &source && std::find(members_.begin(), members_.end(), m) != members_.end())
            m->applyChange(ValueControl::Begin, 0, 0);
}

void ValueControlGroup::end(ValueControl& source)
{
    const std::vector<ValueControl*> members = members_;
    for (ValueControl* m : members)
        if (m != &source && std::find(members_.begin(), members_.end(), m) != members_.end() && m->gestureActive())
            m->applyChange(ValueControl::End, 0, 0);
}

int ValueControlGroup::memberTarget(ValueControl& member, ValueControl& source, int sourceValue) const
{
    const float refPos = fwd(member.positionOf(member.reference()));
    const float srcRef = fwd(source.positionOf(source.reference()));
    const float srcNow = fwd(source.positionOf(sourceValue));
    float p;
    // Example with member reference 0.3, source reference 0.5 and source now 0.6: offset mode
    // gives 0.4 and ratio mode 0.36. A source reference near 0 keeps the member at its reference.
    if (mode == EqualOffset)
        p = refPos + (srcNow - srcRef);
    else
        p = std::abs(srcRef) > 1e-9f ? refPos * (srcNow / srcRef) : refPos;
    if (!std::isfinite(p))
        p = refPos;
    return std::clamp(member.valueAtPosition(inv(p)), member.minimum.value(), member.maximum.value());
}

int ValueControlGroup::apply(ValueControl& source, int delta, bool dryRun)
{
    int moved = 0;
    const int sourceValue = std::clamp(
        dryRun ? source.target() + delta : source.value.value(), source.minimum.value(), source.maximum.value());
    const std::vector<ValueControl*> members = members_;
    for (ValueControl* m : members) {
        if (m == &source || std::find(members_.begin(), members_.end(), m) == members_.end())
            continue;
        int d;
        switch (mode) {
        case SameDelta:
            d = delta;
            break;
        case OppositeDelta:
            d = -delta;
            break;
        default:
            d = memberTarget(*m, source, sourceValue) - m->target();
            break;
        }
        // In the position modes a zero delta means the member is already where it belongs.
        if (d == 0 && mode >= EqualOffset)
            continue;
        moved = std::max(moved, m->applyChange(ValueControl::Change, d, dryRun ? ValueControl::DryRun : 0));
    }
    return moved;
}

} // namespace gui
