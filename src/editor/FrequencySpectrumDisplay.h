#pragma once
// A frequency display with live spectra: the plotters it updates on every animation tick, a spectrum
// level scale (dB), grid lines that fade towards the edges, the frequency labels in a band at the
// bottom, frequency zoom and scroll gestures in that band, and (with `hoverReadout`) the frequency
// under the pointer shown in the label band while the pointer rests over the plot.
//
//   level L to y:  Hs = H - 2 margin - spectrumBottomInset - bottomReserve - topInset - 1,
//                  y = margin + topInset + (spectrumTop - L) Hs / (spectrumTop - spectrumBottom)
//
// The tick runs from the window's animator (or from `advance` in tests); with no new spectra the
// plotters settle at the floor and the display stops repainting.
//
// [UI thread] Every operation.

#include "editor/FrequencyDisplay.h"
#include "editor/SpectrumPlotter.h"
#include "gui/Animator.h"
#include "gui/Gradient.h"
#include "gui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace editor {

class FrequencySpectrumDisplay : public FrequencyDisplay, public gui::AnimatedObject
{
public:
    static constexpr float kZoomSnapPixels = 20.0f;
    static constexpr float kMinimumSpanOctaves = 2.0f;
    static constexpr float kReadoutEdge = 25.0f; // the readout stays this far inside the margins
    static constexpr float kReadoutFadeMs = 350.0f;
    static constexpr float kReadoutJump = 25.0f; // a move farther than this restarts the fade-in

    explicit FrequencySpectrumDisplay(gui::UserInterface& ui, gui::Animator* animator = nullptr);
    ~FrequencySpectrumDisplay() override;

    support::Property<float> bottomReserve { this, 0.0f };
    support::Property<bool> frequencyZoom { this, false };
    support::Property<float> edgeFade { this, 40.0f };
    support::Property<int> gridAlpha { this, 128 };
    support::Property<float> rightInset { this, 0.0f };
    support::Property<float> bandSpacing { this, 0.0f };
    support::Property<gui::Color> labelColour { this, gui::Color(0, 0, 0, 255) };
    support::Property<float> shadeHeight { this, 4.0f };
    support::Property<int> bandIdleAlpha { this, 255 };
    support::Property<float> labelMaximum { this, 20000.0f }; // Hz
    support::Property<float> spectrumTop { this, 0.0f }; // dB
    support::Property<float> spectrumBottom { this, -60.0f }; // dB
    support::Property<gui::Color> readoutColour { this, gui::Color(0, 0, 0, 255) };
    support::Property<bool> hoverReadout { this, false };
    support::Property<float> spectrumBottomInset { this, 0.0f };
    support::Property<float> topInset { this, 0.0f };
    // The sample rate of the analysed audio (the editor follows the plug-in's).
    support::Property<float> sampleRate { this, 48000.0f };

    // Plotters are drawn in the order they were added and live as long as the display.
    SpectrumPlotter& addPlotter(std::unique_ptr<SpectrumPlotter> plotter);
    int plotterCount() const { return static_cast<int>(plotters_.size()); }
    SpectrumPlotter& plotter(int i) { return *plotters_[static_cast<size_t>(i)]; }
    bool anyPlotterVisible() const;

    float levelY(float db) const;
    float levelAtY(float y) const;
    // The plotters' floor lies this far below the level at the bottom edge when a shade is drawn.
    float floorAllowance() const;

    // The frequency label band: the bottom strip of height int(text height + band spacing).
    float labelBandHeight();
    bool axisBandContains(const gui::Point& point);
    // The labelled frequencies (Hz) and their texts, rebuilt with range, size and colours.
    const std::vector<double>& labelFrequencies();
    const std::vector<std::string>& labelTexts();

    // One animation step of `elapsedMs`: updates the visible plotters (and subclasses' animations);
    // invalidates the display when anything changed.
    void advance(float elapsedMs);
    void forceRepaint()
    {
        forceRepaint_ = true;
        wake();
    }

    // The hover readout: the frequency under the pointer ("" when there is none) and how far it has
    // faded in (0 .. 1).
    const std::string& readoutText() const { return readoutText_; }
    float readoutOpacity() const { return readoutFade_; }
    float readoutX() const { return readoutX_; }

    // Frequency zoom gestures in the label band (the display's own input calls them; subclasses that
    // take the pointer themselves pass presses in the band on).
    void zoomPress(const gui::Point& point, bool doubleClick);
    void zoomMove(const gui::Point& point);
    void zoomRelease();
    void zoomWheel(const gui::Point& point, float step);
    bool zoomDragging() const { return dragMode_ != 0; }
    // Lowest and highest frequency zoom may show (frozen when zoom is turned on).
    float lowestFrequency() const { return lowestLimit_; }
    float highestFrequency() const { return highestLimit_; }

    // gui::AnimatedObject
    void animate() override;
    void release() override { }
    // Resting when the last step changed nothing: the animator then steps the display from the idle
    // tick, and the first step that finds a change (audio arriving, a fade) brings back its clock.
    bool resting() const override { return still_; }

    void paint(gui::Canvas& canvas) override;
    void mouseDown(int button, const gui::Point& point, int flags) override;
    void mouseMoved(const gui::Point& point, int flags) override;
    void mouseUp(int button, const gui::Point& point, int flags) override;
    void mouseLeft() override;
    bool wheelHandler(
        int phase, const gui::Point& point, int flags, const gui::Point& step, const gui::Point& scroll) override;
    bool wheelStep(const gui::Point& point, int flags, float value, int axis) override;
    void propertyChanged(support::AbstractProperty* property) override;
    void resized() override;

protected:
    // Input or a change from outside: the display steps on the animator's clock again.
    void wake();
    // Called by advance before the plotters; true when the subclass needs a repaint.
    virtual bool animateExtras(float elapsedMs) { return false; }
    // Paint steps, in order.
    void paintVerticalGrid(gui::Canvas& canvas);
    // One grid line of one device pixel at x (vertical) or y (horizontal) in the grid colour at
    // `alpha`, fading in and out over the edge fade (at most half its length) at both ends.
    void paintGridLine(gui::Canvas& canvas, bool vertical, float position, int alpha);
    void paintPlotters(gui::Canvas& canvas, std::uint8_t alpha);
    void paintLabelBand(gui::Canvas& canvas);
    void paintEdgeHints(gui::Canvas& canvas);
    // Alpha of a grid line `distance` pixels from the nearer edge (full away from the edges).
    int edgeAlpha(float distance, int full) const;
    void axisChanged() override;
    std::unique_ptr<gui::Text> newText() const;

private:
    void rebuildLabels();
    void applyZoom(float anchor, float position, float span);
    float snappedAnchor(const gui::Point& point) const;
    void updateReadout(const gui::Point& point);
    bool fadeReadout(float elapsedMs);

    std::vector<std::unique_ptr<SpectrumPlotter>> plotters_;
    unsigned lastTick_ = 0;
    bool ticked_ = false;
    bool forceRepaint_ = false;
    bool still_ = false;
    bool registered_ = false;

    // Gradients kept between frames, so that painting allocates nothing once warm: a grid line's fade
    // (its stops rewritten for each line), the label band's shade and the zoom's edge hints.
    gui::Gradient lineFade_;
    gui::Gradient bandShade_;
    gui::Gradient edgeHint_;

    // Labels.
    bool labelsStale_ = true;
    std::vector<double> labelFrequencies_;
    std::vector<std::string> labelTexts_;
    std::vector<float> labelWidths_;
    std::vector<std::unique_ptr<gui::Text>> labels_;
    std::unique_ptr<gui::Text> measure_;
    bool bandHovered_ = false;

    // Hover readout.
    std::unique_ptr<gui::Text> readout_;
    std::string readoutText_;
    float readoutX_ = 0.0f;
    float readoutFade_ = 0.0f;
    bool readoutWanted_ = false;

    // Zoom.
    float lowestLimit_ = 0.0f;
    float highestLimit_ = 17.0f;
    int dragMode_ = 0; // 0 none, 1 scroll, 2 zoom
    gui::Point dragStart_;
    gui::Point dragLast_;
    float smoothX_ = 0.0f;
    float smoothY_ = 0.0f;
    float anchor_ = 0.0f;
    float anchorPosition_ = 0.0f;
    float startSpan_ = 0.0f;
    float startMinimum_ = 0.0f;
};

} // namespace editor
