#pragma once
// An ordered list of stops (a value and a position), kept in ascending position order by whoever fills
// it, with a remembered segment that makes repeated lookups along a sweep cost one comparison.

#include <cstddef>
#include <vector>

namespace gui {

template <class Value, class Result> class SegmentInterpolator
{
public:
    struct Stop
    {
        Value value;
        float position;
        bool operator==(const Stop& o) const { return value == o.value && position == o.position; }
    };

    void addStop(const Value& value, float position)
    {
        stops_.push_back({ value, position });
        remembered_ = 0;
    }
    void clearStops()
    {
        stops_.clear();
        remembered_ = 0;
    }
    const std::vector<Stop>& stops() const { return stops_; }

    // -1 for no stops; 0 at or before the first stop; the number of stops at or beyond the last;
    // otherwise the index of the first stop whose position is greater than `position`.
    int segmentIndex(float position) const
    {
        const int n = int(stops_.size());
        if (n == 0)
            return -1;
        if (!(position > stops_[0].position))
            return 0;
        if (!(position < stops_[std::size_t(n - 1)].position))
            return n;
        const int r = remembered_;
        if (r > 0 && r < n && stops_[std::size_t(r - 1)].position <= position
            && position < stops_[std::size_t(r)].position)
            return r;
        // First stop whose position is greater (ties go right).
        int lo = 0, hi = n;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (stops_[std::size_t(mid)].position > position)
                hi = mid;
            else
                lo = mid + 1;
        }
        if (lo > 0 && lo < n)
            remembered_ = lo;
        return lo;
    }

    bool operator==(const SegmentInterpolator& o) const { return stops_ == o.stops_; }

protected:
    std::vector<Stop> stops_;
    mutable int remembered_ = 0;
};

} // namespace gui
