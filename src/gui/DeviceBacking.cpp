/*
 * Keeps the backing scale with its listeners and maps monitor scales onto eight fixed steps, each
 * with a windowed and a full-screen override. setBackingScale tells the listeners only on a real
 * change. parseOverrides and overridesString turn the override tables into and out of
 * comma-separated percentage text.
 */
#include "gui/DeviceBacking.h"

#include <algorithm>
#include <cstdlib>

namespace gui {

void DeviceBacking::setBackingScale(float scale)
{
    // Zero, negative and NaN scales are ignored, as is the current value.
    if (!(scale > 0.0f) || scale == scale_)
        return;
    scale_ = scale;
    // A copy, so listeners may remove themselves while being told.
    const auto listeners = listeners_;
    // A listener that an earlier one removed during this loop is skipped.
    for (BackingScaleListener* l : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end())
            l->backingScaleChanged(scale);
}

int DeviceBacking::stepOf(float s)
{
    // Each threshold lies between two steps: 1.3 gives step 1 (1.25), and 2.0 gives step 4.
    if (s > 2.6f)
        return 7;
    if (s > 2.4f)
        return 6;
    if (s > 2.2f)
        return 5;
    if (s > 1.8f)
        return 4;
    if (s > 1.6f)
        return 3;
    if (s > 1.4f)
        return 2;
    if (s > 1.2f)
        return 1;
    return 0;
}

float DeviceBacking::scaleFor(float monitorScale, bool fullScreen) const
{
    const int step = stepOf(monitorScale);
    const int chosen = overrideOf(step, fullScreen);
    // An entry of -1, or any out-of-range entry, falls back to the monitor's own step.
    return kSteps[chosen >= 0 && chosen < kStepCount ? chosen : step];
}

void DeviceBacking::setOverride(int monitorStep, int chosenStep, bool fullScreen)
{
    // An unknown chosen step is stored as -1, which clears the override.
    if (monitorStep < 0 || monitorStep >= kStepCount)
        return;
    (fullScreen ? fullScreen_ : windowed_)[monitorStep] = chosenStep >= 0 && chosenStep < kStepCount ? chosenStep : -1;
}

namespace {

// A whole decimal number starting at text[pos]; advances pos. False when there is no digit.
bool parseNumber(const std::string& text, std::size_t& pos, long& value)
{
    const std::size_t start = pos;
    value = 0;
    // At most nine digits are read, so the value fits in a long; a tenth digit then fails the ':'
    // or end-of-entry check.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 9)
        value = value * 10 + (text[pos++] - '0');
    return pos > start;
}

} // namespace

void DeviceBacking::parseOverrides(const std::string& text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find(',', pos), text.size());
        const std::string entry = text.substr(pos, end - pos);
        std::size_t p = 0;
        bool full = false;
        if (p < entry.size() && entry[p] == 'F') {
            full = true;
            ++p;
        }
        long monitor = 0, chosen = 0;
        // A malformed entry ends parsing, and the entries before it stay applied.
        if (!parseNumber(entry, p, monitor) || p >= entry.size() || entry[p] != ':')
            return;
        ++p;
        if (!parseNumber(entry, p, chosen) || p != entry.size())
            return;
        // Percentages go through stepOf, so "125:100" maps step 1 to step 0, and a nearby value
        // such as 130 lands on the same step.
        setOverride(stepOf(float(monitor) / 100.0f), stepOf(float(chosen) / 100.0f), full);
        pos = end + 1;
    }
}

std::string DeviceBacking::overridesString() const
{
    std::string out;
    for (int table = 0; table < 2; ++table) {
        const int* entries = table == 0 ? windowed_ : fullScreen_;
        for (int i = 0; i < kStepCount; ++i) {
            if (entries[i] < 0)
                continue;
            if (!out.empty())
                out += ',';
            if (table == 1)
                out += 'F';
            // Each step's own percentage is written, windowed entries first, so parsing this
            // output rebuilds the same tables.
            out += std::to_string(int(std::lround(kSteps[i] * 100.0f)));
            out += ':';
            out += std::to_string(int(std::lround(kSteps[entries[i]] * 100.0f)));
        }
    }
    return out;
}

void DeviceBacking::removeListener(BackingScaleListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

} // namespace gui
