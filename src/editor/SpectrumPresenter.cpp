/*
 * Turns the magnitude frames of an analysis::SpectrumSource into one dB level per display column.
 * update rebuilds the point table when the column count, range, sample rate, averaging mode or
 * spectrum size changes, and reads a frame when the source has a new one. It then moves each
 * point's shown value towards its target, draws a cubic curve through the points and smooths it
 * into levels_. Each point stands for one distinct FFT bin on a log2 frequency axis. In live mode
 * targets are dB levels approached with rise and fall times; in averaging mode they are running
 * magnitude sums turned into a mean.
 */
#include "editor/SpectrumPresenter.h"

#include "analysis/SpectrumSource.h"
#include "gui/Curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using analysis::SpectrumSource;
using support::AbstractProperty;

namespace editor {

namespace {

constexpr double kLn10PerMs = 0.0023025852; // ln(10) / 1000: a time constant reaches a tenth
constexpr double kBinsPerSecond = 21.533203; // 44100 / 2048: the rise time is given for that bin spacing
constexpr float kSilentMagnitude = 3.1622778e-5f; // -90 dB: averaging counts louder frames only
constexpr float kTinyMagnitude = 1e-10f;
constexpr float kLowestDb = -180.0f;
constexpr double kOneKiloOctaves = 9.965784; // log2 1000
constexpr float kCarryMarginDb = 1.0f; // levels this far above the floor survive a rebuild
constexpr float kChangeDb = 0.01f; // smaller moves need no repaint
constexpr float kFreezeFadeMs = 350.0f;
constexpr float kThawFadeMs = 1000.0f;

float finiteMagnitude(float m)
{
    return std::isfinite(m) && m > 0.0f ? m : 0.0f;
}

} // namespace

SpectrumPresenter::SpectrumPresenter()
{
    propertyChanged(&smoothingTaps);
}

void SpectrumPresenter::setSource(SpectrumSource* source)
{
    source_ = source;
    // Forgetting the last update count lets the new source's next frame count even if its counter
    // equals the old one.
    haveUpdate_ = false;
}

void SpectrumPresenter::propertyChanged(AbstractProperty* property)
{
    if (property == &smoothingTaps) {
        const int t = smoothingTaps.value();
        double sum = 0.0;
        for (int j = 0; j < t; ++j)
            sum += 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (j + 1) / (t + 1));
        for (int j = 0; j < kMaxTaps; ++j)
            kernel_[j] = j < t
                ? static_cast<float>((0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (j + 1) / (t + 1))) / sum)
                : 0.0f;
        return;
    }
    if (property == &floor) {
        // Points resting on the old floor (silence) rest on the new one, so a display of another
        // height shows silence at its own bottom edge rather than in a band above it.
        const float now = floor.value();
        for (Point& p : points_) {
            if (p.shown <= restingFloor_ + kCarryMarginDb)
                p.shown = now;
            // In averaging mode the target is a magnitude sum, not a dB level, so it is left
            // alone.
            if (!averaging.value() && p.target <= restingFloor_ + kCarryMarginDb)
                p.target = now;
        }
        restingFloor_ = now;
        return;
    }
    if (property == &pointCount || property == &minimumFrequency || property == &maximumFrequency
        || property == &sampleRate || property == &averaging)
        dirty_ = true;
}

int SpectrumPresenter::staleLimitMs() const
{
    const int n = std::max(spectrumSize_, 8192);
    // The result is in integer ms: sizes up to 8192 give 3 × 185 = 555 ms, and sizes from 22050
    // upward hit the 1500 ms cap.
    return 3 * std::min(n * 1000 / 44100, 500);
}

float SpectrumPresenter::tiltAt(int index) const
{
    // Tilt is multiplied by the octaves between this column and 1 kHz, so it pivots at 1 kHz;
    // minimum and maximum frequency are log2 Hz here.
    return static_cast<float>(tilt.value() * octavesPerPoint_ * (index - kiloIndex_));
}

void SpectrumPresenter::rebuildPoints(int spectrumSize)
{
    const int count = std::max(pointCount.value(), 0);
    const std::vector<Point> old = points_;
    points_.clear();
    spectrumSize_ = spectrumSize;
    dirty_ = false;
    levels_.assign(static_cast<size_t>(count), floor.value());
    maxima_.assign(static_cast<size_t>(count), floor.value());
    scratch_.assign(static_cast<size_t>(count), 0.0f);
    curve_.assign(static_cast<size_t>(count), floor.value());
    const double lo = minimumFrequency.value(), hi = maximumFrequency.value();
    octavesPerPoint_ = count > 1 ? (hi - lo) / (count - 1) : 0.0;
    kiloIndex_ = count > 1 && hi > lo ? (kOneKiloOctaves - lo) * (count - 1) / (hi - lo) : 0.0;
    // Degenerate inputs leave an empty point table with levels at the floor; spectrumSize_ and
    // dirty_ are still updated, so no retry happens until something changes.
    if (count < 2 || spectrumSize < 4 || !(sampleRate.value() > 0.0f))
        return;
    points_.reserve(static_cast<size_t>(count));
    // The starting value is zero when averaging, where the target accumulates magnitudes, and the
    // floor otherwise.
    const float start = averaging.value() ? 0.0f : floor.value();
    int lastBin = -1;
    for (int i = 0; i < count; ++i) {
        const double hz = std::exp2(lo + i * octavesPerPoint_);
        const double exact = spectrumSize * hz / sampleRate.value();
        const int bin
            = static_cast<int>(std::clamp(std::isfinite(exact) ? exact : 0.0, 0.0, double(spectrumSize / 2 - 1)));
        if (bin == lastBin)
            continue;
        lastBin = bin;
        points_.push_back({ i, bin, start, floor.value() });
    }
    // Levels carry over to the nearest new point, so a resize does not blank the display.
    size_t j = 0;
    for (Point& p : points_) {
        if (old.empty())
            break;
        // Old and new points are both in index order, so j only moves forward to the old point
        // nearest p.
        while (j + 1 < old.size() && std::abs(old[j + 1].index - p.index) <= std::abs(old[j].index - p.index))
            ++j;
        if (old[j].shown > floor.value() + kCarryMarginDb && !averaging.value())
            p.shown = p.target = old[j].shown;
    }
    frames_ = 0;
}

bool SpectrumPresenter::readSpectrum()
{
    if (source_ == nullptr)
        return false;
    source_->lock();
    const uint32_t count = source_->updateCount();
    const int length = source_->length();
    const float* data = source_->data();
    // A frame is taken only once per update count, and the lock is released on every early return.
    if ((haveUpdate_ && count == lastUpdate_) || length < 3 || data == nullptr) {
        source_->unlock();
        return false;
    }
    haveUpdate_ = true;
    lastUpdate_ = count;
    // length values up to Nyquist mean a 2(length − 1)-point spectrum, so 1025 values mean 2048.
    const int n = 2 * (length - 1);
    if (n != spectrumSize_ || dirty_)
        rebuildPoints(n);
    int firstBin = 0;
    float loudest = 0.0f;
    for (size_t k = 0; k < points_.size(); ++k) {
        float u = 0.0f;
        // Each point takes the peak over the bins since the previous point's bin, so a narrow peak
        // between sparse points still shows.
        for (int b = firstBin; b <= points_[k].bin && b < length; ++b)
            u = std::max(u, finiteMagnitude(data[b]));
        firstBin = points_[k].bin + 1;
        loudest = std::max(loudest, u);
        scratch_[k] = u;
    }
    source_->unlock();
    if (averaging.value()) {
        // The target holds the running sum of magnitudes; silent frames do not count.
        if (loudest > kSilentMagnitude) {
            for (size_t k = 0; k < points_.size(); ++k)
                points_[k].target += scratch_[k];
            ++frames_;
        }
    } else {
        for (size_t k = 0; k < points_.size(); ++k) {
            const float u = scratch_[k];
            const float db = u <= kTinyMagnitude ? kLowestDb : 20.0f * std::log10(u);
            // The result is clamped to the floor, so the -180 dB of a near-zero magnitude rests
            // there too.
            points_[k].target = std::max(db + tiltAt(points_[k].index), floor.value());
        }
    }
    sinceFrameMs_ = 0.0f;
    stale_ = false;
    return true;
}

bool SpectrumPresenter::applyBallistics(float elapsedMs)
{
    const float dt = std::isfinite(elapsedMs) ? std::max(elapsedMs, 0.0f) : 0.0f;
    if (averaging.value()) {
        const double rate = std::max(double(sampleRate.value()), 1.0);
        // d turns the sum into a mean and holds it lower while few frames have accumulated: size
        // 4096 at 48 kHz with 3 frames gives min(0.512, 1) / 3.
        const double d = std::min(spectrumSize_ * frames_ * 2.0 / rate, 1.0) / std::max(frames_, 1);
        for (Point& p : points_) {
            const double sum = std::max(double(p.target), 0.0);
            const double v = frames_ > 0 && sum * d > kTinyMagnitude ? 20.0 * std::log10(d * sum) + tiltAt(p.index)
                                                                     : double(floor.value());
            p.shown = static_cast<float>(std::max(v, double(floor.value())));
        }
        return true;
    }
    // The rise time is scaled by spectrum size and sample rate relative to 2048 points at 44.1
    // kHz, so 4096 points at 44.1 kHz double it.
    const double tauRise = spectrumSize_ * riseTime.value() * (kBinsPerSecond / std::max(sampleRate.value(), 1.0f));
    // With dt in ms, the gap to the target shrinks to a tenth after tauRise seconds; a zero rise
    // time jumps at once.
    const double rise = tauRise > 0.0 ? 1.0 - std::exp(-kLn10PerMs * dt / tauRise) : 1.0;
    if (freeze.value())
        fade_ = std::max(fade_ - dt / kFreezeFadeMs, 0.0f);
    else
        fade_ = std::min(fade_ + dt / kThawFadeMs, 1.0f);
    // Freezing takes fade_ to 0 over 350 ms, which stops falling while rises go on; thawing
    // restores it over a second. With fallTime 0.5 and dt 50 ms the step is 0.206 of the gap,
    // times fade_.
    const double fall = fallTime.value() > 0.0f ? (1.0 - std::exp(-kLn10PerMs * dt / fallTime.value())) * fade_ : fade_;
    const int count = static_cast<int>(levels_.size());
    const double window = 0.1 * count;
    for (Point& p : points_) {
        const double d = double(p.target) - p.shown;
        double g = 0.0;
        if (highlightPoint.value() >= 0 && window > 0.0) {
            const double b = std::max(std::abs(p.index - highlightPoint.value()) - static_cast<int>(0.2 * window), 0);
            // Within 0.2 window columns of the highlight, g is 1, and it then falls off
            // quadratically over one window: 500 columns give window 50, and a point 35 columns
            // away has b 25 and g 0.75.
            g = b < window ? 1.0 - (b / window) * (b / window) : 0.0;
        }
        const double damping = d > 0.0 ? highlightRiseDamping.value() : highlightFallDamping.value();
        // Damping times g slows the step near the highlight; a damping of 1 stops movement in that
        // direction where g is 1.
        p.shown = static_cast<float>(p.shown + (1.0 - damping * g) * (d > 0.0 ? rise : fall) * d);
    }
    return true;
}

bool SpectrumPresenter::buildCurve()
{
    const int count = static_cast<int>(levels_.size());
    const float lowest = floor.value();
    const int n = static_cast<int>(points_.size());
    if (n < 4) {
        std::fill(curve_.begin(), curve_.end(), lowest);
    } else {
        for (int i = 0; i < points_[0].index && i < count; ++i)
            curve_[static_cast<size_t>(i)] = points_[0].shown;
        for (int k = 0; k + 1 < n; ++k) {
            const Point& p0 = points_[static_cast<size_t>(std::max(k - 1, 0))];
            const Point& p1 = points_[static_cast<size_t>(k)];
            const Point& p2 = points_[static_cast<size_t>(k + 1)];
            const Point& p3 = points_[static_cast<size_t>(std::min(k + 2, n - 1))];
            // The cubic passes through the segment's two points and their neighbours, repeating
            // the first or last point at the ends of the table.
            const gui::Cubic c
                = gui::Cubic::segment(p0.index, p0.shown, p1.index, p1.shown, p2.index, p2.shown, p3.index, p3.shown);
            for (int i = p1.index; i < p2.index && i < count; ++i)
                curve_[static_cast<size_t>(i)] = c.evaluate(static_cast<float>(i));
        }
        const Point& last = points_.back();
        // The last point's own column is set here, because each segment stops one short of its end
        // index.
        if (last.index < count)
            curve_[static_cast<size_t>(last.index)] = last.shown;
        for (int i = last.index + 1; i < count; ++i)
            curve_[static_cast<size_t>(i)] = lowest;
    }
    // Smoothing: the maximum over the next t - 1 columns, then a normalised Hann kernel over the
    // current and preceding columns (the curve continues its first value before its start).
    const int t = smoothingTaps.value();
    for (int i = 0; i < count; ++i) {
        float m = curve_[static_cast<size_t>(i)];
        for (int j = 1; j < t && i + j < count; ++j)
            m = std::max(m, curve_[static_cast<size_t>(i + j)]);
        maxima_[static_cast<size_t>(i)] = m;
    }
    bool moved = false;
    for (int i = 0; i < count; ++i) {
        float v = 0.0f;
        for (int j = 0; j < t; ++j)
            v += kernel_[j] * maxima_[static_cast<size_t>(std::max(i - j, 0))];
        v = std::isfinite(v) ? std::max(v, lowest) : lowest;
        float& level = levels_[static_cast<size_t>(i)];
        // When every column changes by less than 0.01 dB, no movement is reported, sparing a
        // repaint.
        moved = moved || std::abs(v - level) > kChangeDb;
        level = v;
    }
    return moved;
}

bool SpectrumPresenter::update(float elapsedMs)
{
    const int count = std::max(pointCount.value(), 0);
    if (dirty_ || static_cast<int>(levels_.size()) != count)
        rebuildPoints(spectrumSize_);
    const float dt = std::isfinite(elapsedMs) ? std::max(elapsedMs, 0.0f) : 0.0f;
    sinceFrameMs_ = std::min(sinceFrameMs_ + dt, 1.0e9f);
    const bool fresh = enabled.value() && readSpectrum();
    // When live frames stop for longer than staleLimitMs, targets drop to the floor once, so the
    // display falls to silence rather than holding the last frame.
    if (!fresh && !averaging.value() && !stale_ && sinceFrameMs_ > staleLimitMs()) {
        stale_ = true;
        for (Point& p : points_)
            p.target = floor.value();
    }
    const float fadeBefore = fade_;
    applyBallistics(dt);
    const bool moved = buildCurve();
    return moved || fade_ != fadeBefore;
}

} // namespace editor
