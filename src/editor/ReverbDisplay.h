#pragma once
// The large display in the middle of the reverb's editor: an EQController over two EQs of the plug-in
// (the decay-rate EQ, drawn against its own blue percentage scale at the left, and the post EQ on the
// ±9/18/30 dB axis of "Display Range"), over the live spectra of the analyzer ("Pre+Post"), or over the
// output spectrum with twelve reverb curves ("Reverb+Post"): snapshots of the output spectrum that
// sink and fade at the rate the decay-rate EQ gives each frequency.
//
//   decay scale:  top = log2 decayScaleTop, bottom = log2 decayScaleBottom, s = Hp / (top - bottom);
//                 a decay value v (log2 of the factor on the decay time) stands at y = plot top + (top - v) s
//   sinking:      each curve drops 30 a / (max(factor, 0.1) (reverbCycle + 2000)) dB per tick of a ms
//
// Construction: ReverbDisplay(ui, plugin, preSpectrum, postSpectrum, animator) with the core and the
// two spectra of the editor's analyzer (either may be null); the display binds the twelve band slots,
// "Display Range" and "Analyzer Mode" itself, and fetches the plug-in's measurements once per tick
// while an analyzer spectrum is shown.
//
// [UI thread] Every operation.

#include "editor/EQController.h"
#include "gui/Gradient.h"
#include "gui/Overlay.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace params {
class DecayEQParameterSet;
}

namespace analysis {
class SpectrumSource;
}

namespace core {
class VeroPlugin;
}

namespace editor {

class ReverbDisplay : public EQController
{
public:
    static constexpr int kReverbCurves = 12;
    static constexpr int kDimAlpha = 110;
    static constexpr int kFadeMs = 250;
    static constexpr int kPostGroup = 0;
    static constexpr int kDecayGroup = 1;

    // A band of the decay-rate EQ: values in log2 of the factor on the decay time.
    class DecayCurve : public EQController::Curve
    {
    public:
        DecayCurve(params::DecayEQParameterSet& set, int number, gui::Color colour);
        void response(const double* hz, double* out, int count, double sampleRate) const override;
        float limit(int channel, float v) const override;
        float filterQ(float v) const override;
        float qValue(float q) const override;

    private:
        params::DecayEQParameterSet& set_;
    };

    // One reverb curve: a snapshot of the output spectrum that sinks and fades with its age.
    struct ReverbCurve
    {
        gui::ComplexGraph graph;
        std::vector<float> levels; // dB per logical pixel
        float age = -1.0f; // ms; -1 while idle
        float squeeze = 0.0f;
        gui::Color colour;
        int fadeIn = 0; // ms
    };

    // The readout of the reverb's bands: entering it keeps the emphasis on its band's EQ.
    class ReverbParameterValueDisplay : public EQController::EQParameterValueDisplay
    {
    public:
        ReverbParameterValueDisplay(gui::UserInterface& ui, ReverbDisplay& display)
            : EQParameterValueDisplay(ui, display)
            , display_(display)
        {
        }
        void mouseEntered() override;

    protected:
        ReverbDisplay& reverbDisplay() const { return display_; }

    private:
        ReverbDisplay& display_;
    };

    // A line of the band readout as a MIDI learn target: the line's rectangle (overlay coordinates,
    // the overlay covering the root) and its text, naming the line's parameter.
    class ParameterValueDisplayGhostControl : public gui::Overlay::VirtualGhostControl
    {
    public:
        ParameterValueDisplayGhostControl(ReverbDisplay& display, int line)
            : display_(display)
            , line_(line)
        {
        }
        void paint(gui::Canvas& canvas) override;
        gui::Rect bounds() const override;
        int parameterIndex() const override;
        bool isVisible() const override { return display_.valueDisplay().visible.value(); }

    private:
        ReverbDisplay& display_;
        int line_;
    };

    ReverbDisplay(gui::UserInterface& ui, core::VeroPlugin& plugin, analysis::SpectrumSource* preSpectrum,
        analysis::SpectrumSource* postSpectrum, gui::Animator* animator = nullptr);
    ~ReverbDisplay() override;

    support::Property<float> reverbCycle { this, 2000.0f }; // ms for twelve new curves
    support::Property<int> decayLabelOffset { this, 0 };
    support::Property<gui::Color> decayColour { this, gui::Color(255, 255, 255, 255) };
    support::Property<int> postLabelOffset { this, 0 };
    support::Property<float> decayScaleTop { this, 2.0f };
    support::Property<float> decayScaleBottom { this, 0.25f };
    support::Property<bool> showReverbCurves { this, true };
    support::Property<gui::Gradient> reverbCurveGradient { this, gui::Gradient() };
    support::Property<int> postEQAlpha { this, 255 };

    int decayEQAlpha() const { return decayAlpha_; }
    core::VeroPlugin& veroPlugin() const { return plugin_; }

    // Decay scale mapping (log2 units of the factor on the decay time).
    float decayY(float v) const;
    float decayAtY(float y) const;
    // The factor on the decay time per logical pixel column (1 without decay bands).
    const std::vector<float>& decayFactors();
    // The decay scale's labels ("200%", "100%"...) and the y of each.
    const std::vector<std::string>& decayLabels();
    const std::vector<float>& decayLabelYs();
    const std::array<ReverbCurve, kReverbCurves>& reverbCurves() const { return curves_; }
    int newestCurve() const { return newest_; }

    // MIDI learn: makes the first band in use current when none is, shows its readout and registers
    // one ghost per readout line with the overlay.
    void addLearnTargets(gui::Overlay& overlay);
    // The first part of that: the current band (the first in use when none is) with its readout shown;
    // false when no band is in use.
    bool showLearnBand();

    float valueY(int group, float v) const override;
    float valueAtY(int group, float y) const override;

    void paint(gui::Canvas& canvas) override;
    void propertyChanged(support::AbstractProperty* property) override;
    void resized() override;

protected:
    bool animateExtras(float elapsedMs) override;
    int groupAlpha(int group) const override;
    void hoverChanged(Curve* band, int curveGroup) override;
    void parametersChanged(int index) override;
    Shape shapeForPoint(const gui::Point& point, int& group) override;

private:
    void applyAnalyzerMode();
    void rebuildDecayScale();
    void rebuildDecayFactors();
    bool animateCurves(float elapsedMs);
    void placeCurve(ReverbCurve& curve);
    void clearCurves();
    void paintDecayScale(gui::Canvas& canvas);
    void paintReverbCurves(gui::Canvas& canvas);

    core::VeroPlugin& plugin_;
    SpectrumPlotter* prePlotter_ = nullptr;
    SpectrumPlotter* postPlotter_ = nullptr;

    int decayAlpha_ = 255;
    int decayTarget_ = 255;
    int postTarget_ = 255;

    std::unique_ptr<gui::Text> decayTitle_;
    std::unique_ptr<gui::Text> postTitle_;
    std::vector<std::unique_ptr<gui::Text>> scaleTexts_;
    std::vector<std::string> scaleLabels_;
    std::vector<float> scaleYs_;
    std::vector<float> decayGridYs_;
    float oneHundredY_ = 0.0f;
    bool scaleValid_ = false;
    float scaleRange_ = -1.0f;

    std::vector<float> factors_;
    std::vector<double> factorHz_;
    std::vector<double> factorResponse_;
    bool factorsValid_ = false;

    std::array<ReverbCurve, kReverbCurves> curves_;
    gui::Gradient curveFade_; // reverb curves thin out towards the bottom of the plot
    int newest_ = 0;
    float cycleTime_ = 0.0f;
};

} // namespace editor
