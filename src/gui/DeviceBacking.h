#pragma once
// The backing scale (device pixels per logical point) and the pixel-snapping rule shared by every
// drawing target, with the user's per-monitor-scale overrides.

#include "gui/BasicRect.h"
#include "support/PropertyOwner.h"

#include <cmath>
#include <string>
#include <vector>

namespace gui {

class IDeviceBacking
{
public:
    virtual ~IDeviceBacking() = default;
    virtual float backingScale() const = 0;

    // A logical coordinate's device pixel: floor(scale x + 0.7). The bias is 0.7, not 0.5, so values
    // within 0.3 of the next pixel round up.
    int toDevice(float x) const { return int(std::floor(backingScale() * x + 0.7f)); }
    // The logical coordinate of that pixel.
    float snap(float x) const { return float(toDevice(x)) / backingScale(); }
    Point snap(const Point& p) const { return { snap(p.x), snap(p.y) }; }
    Rect snap(const Rect& r) const { return { snap(r.left), snap(r.top), snap(r.right), snap(r.bottom) }; }
    IntRect toDevice(const Rect& r) const
    {
        return { toDevice(r.left), toDevice(r.top), toDevice(r.right), toDevice(r.bottom) };
    }
};

class DeviceBacking : public support::PropertyOwner, public IDeviceBacking
{
public:
    class BackingScaleListener
    {
    public:
        virtual ~BackingScaleListener() = default;
        virtual void backingScaleChanged(float scale) = 0;
    };

    static constexpr int kStepCount = 8;
    static constexpr float kSteps[kStepCount] = { 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f, 3.0f };

    explicit DeviceBacking(float scale = 1.0f)
        : scale_(scale)
    {
    }

    float backingScale() const override { return scale_; }
    // [UI thread] Sets the scale and tells the listeners when it changed.
    void setBackingScale(float scale);

    // The step index a monitor scale falls into (2.4 is step 6 only when greater than 2.4, and so on).
    static int stepOf(float monitorScale);
    // The scale in effect for a monitor scale: the override of its step, or its own step.
    float scaleFor(float monitorScale, bool fullScreen) const;
    // Sets the backing scale from a monitor scale through the overrides.
    void setMonitorScale(float monitorScale, bool fullScreen) { setBackingScale(scaleFor(monitorScale, fullScreen)); }

    // Override tables: entry per monitor step, -1 for none, else the chosen step.
    int overrideOf(int step, bool fullScreen) const { return (fullScreen ? fullScreen_ : windowed_)[step]; }
    void setOverride(int monitorStep, int chosenStep, bool fullScreen);
    // "125:100,F200:150": monitor percentage ":" chosen percentage, "F" for the full-screen table.
    // Parsing stops at the first entry whose numbers do not parse.
    void parseOverrides(const std::string& text);
    std::string overridesString() const;

    void addListener(BackingScaleListener* listener) { listeners_.push_back(listener); }
    // Removes every entry equal to `listener`.
    void removeListener(BackingScaleListener* listener);

    void propertyChanged(support::AbstractProperty*) override { }

private:
    float scale_;
    int windowed_[kStepCount] = { -1, -1, -1, -1, -1, -1, -1, -1 };
    int fullScreen_[kStepCount] = { -1, -1, -1, -1, -1, -1, -1, -1 };
    std::vector<BackingScaleListener*> listeners_;
};

using BackingScaleListener = DeviceBacking::BackingScaleListener;

} // namespace gui
