#pragma once
// Sees and edits EQ bands on a frequency/gain display. Each band (`Curve`) is bound by channel number
// to the parameters of one band slot of the plug-in and drawn as a handle at its frequency and gain;
// the summed response of each EQ (group) is a `ResultCurve`. The user creates bands by double-click,
// selects them (click, Shift range, Ctrl toggle, rubber band), drags frequency and gain (Shift: fine,
// Alt: one axis), wheels the Q (Ctrl: gain; cut bands: slope), Alt-clicks to enable or disable, and
// reshapes, copies, pastes and deletes from the context menu.
//
// Every edit goes through the plug-in core: parameter gestures (begin, values, end) reach the host as
// one automation gesture per parameter, and each finished edit is recorded as one undo step.
// Curves are the filters' own responses (EQFilter::magnitudeResponse on the settings the audio uses),
// evaluated once per device column and only when a band or the layout changed.
//
// [UI thread] Every operation.

#include "core/GenericPlugin.h"
#include "editor/FrequencyGainDisplay.h"
#include "gui/Curve.h"
#include "gui/PopupMenu.h"
#include "params/ItemEnableState.h"
#include "wave/AnalogFilterPrototype.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace params {
class AbstractPluginParameter;
}

namespace gui {
class Bitmap;
}

namespace editor {

class EQController : public FrequencyGainDisplay, public core::PluginListener
{
public:
    using Shape = wave::AnalogFilterPrototype::Shape;

    static constexpr float kHitRadius = 10.0f;
    static constexpr float kCurveNear = 7.0f; // pixels between the pointer and a result curve that count as on it
    static constexpr float kDragThreshold = 4.0f;
    static constexpr unsigned kLateDragMs = 300;
    static constexpr float kFineFactor = 0.1f; // Shift
    static constexpr float kHandleSize = 25.0f;
    // The Q handle of a bell or notch stands at the upper edge of the band's bandwidth (on the band's
    // height), at least this far right of the band's handle so that both can be grabbed.
    static constexpr float kQHandleMinimumOffset = 16.0f;
    static constexpr float kMinimumHalfBandwidth = 0.001f; // octaves

    // Bandwidth in octaves from the band's centre to each edge for a filter Q, and back:
    // Q = 1 / (2 sinh(ln 2 x half)), the bandwidth of the bells and notches the audio designs.
    static float halfBandwidth(float q);
    static float qForHalfBandwidth(float halfOctaves);

    // One band: its channels, selection and look.
    class Curve : public support::PropertyOwner
    {
    public:
        enum Channel : int
        {
            FrequencyChannel = 0, // octaves above 1 Hz
            GainChannel = 1,
            QChannel = 6,
            ShapeChannel = 7,
            SlopeChannel = 8,
            EnableChannel = 11, // ItemEnableState
            ChannelCount = 12,
        };

        Curve(int group, int number, gui::Color colour);
        ~Curve() override = default;

        void bind(int channel, params::AbstractPluginParameter* parameter);
        params::AbstractPluginParameter* parameter(int channel) const
        {
            return channels_[static_cast<size_t>(channel)];
        }
        bool bound(int channel) const { return parameter(channel) != nullptr; }
        float value(int channel) const;

        params::ItemEnableState enableState() const;
        bool inUse() const { return bound(EnableChannel) && enableState() != params::ItemEnableState::Unused; }
        bool enabled() const { return enableState() == params::ItemEnableState::Enabled; }
        Shape shape() const;
        bool hasGain() const { return wave::AnalogFilterPrototype::hasGain(shape()); }
        bool isCut() const { return wave::AnalogFilterPrototype::isCut(shape()); }
        float frequency() const { return value(FrequencyChannel); }

        // The shapes the band's EQ offers (the shape parameter's items), in menu order.
        std::vector<Shape> shapes() const;
        // The band's response alone, in its group's units, at `count` frequencies in hertz.
        virtual void response(const double* hz, double* out, int count, double sampleRate) const = 0;
        // The handle's vertical value in the group's units (the gain, or 0 for shapes without one).
        virtual float handleValue() const;
        // The gain channel's value for a vertical value in the group's units, and back.
        virtual float gainFromValue(float v) const { return v; }
        // A value for a channel as this band accepts it (the decay shelves keep their Q low).
        virtual float limit(int channel, float v) const { return v; }
        // The filter's Q for a value of the Q channel, and back (default: the value is the Q).
        virtual float filterQ(float v) const { return v; }
        virtual float qValue(float q) const { return q; }
        // Bells and notches show a Q handle; shelves and cuts have none (a cut's vertical drag
        // already moves its Q, a shelf's Q only bends its knee).
        bool showsQHandle() const;

        void propertyChanged(support::AbstractProperty*) override { }

        const int group;
        const int number;
        const gui::Color colour;
        bool selected = false;
        int hover = 0; // 0 .. 255
        gui::Point handle; // where it was last drawn (logical, display coordinates)
        gui::Point qHandle; // where its Q handle stands (for shapes that show one)
        std::array<bool, ChannelCount> gesture {};
        // Start values of a drag.
        float dragFrequency = 0.0f;
        float dragValue = 0.0f;
        float dragQ = 0.0f;
        float dragHalfBandwidth = 0.0f;

    private:
        std::array<params::AbstractPluginParameter*, ChannelCount> channels_ {};
    };

    // The summed response of one EQ, per device column.
    class ResultCurve : public support::PropertyOwner
    {
    public:
        explicit ResultCurve(int group)
            : group(group)
        {
        }
        const int group;
        support::Property<gui::Color> firstColour { this, gui::Color(255, 255, 255, 255) }; // the line
        support::Property<gui::Color> secondColour { this, gui::Color(0, 0, 0, 0) }; // the fill towards the centre line
        int alpha = 255;
        std::vector<double> values; // group units per device column
        gui::ComplexGraph graph; // y per device column
        void propertyChanged(support::AbstractProperty*) override { }
    };

    // The lines of the value readout of the current band.
    class EQParameterValueDisplay : public gui::Control
    {
    public:
        EQParameterValueDisplay(gui::UserInterface& ui, EQController& owner);
        ~EQParameterValueDisplay() override;
        // Shows the values of `band` (null hides the readout).
        virtual void show(Curve* band);
        Curve* band() const { return band_; }
        const std::vector<std::string>& lines() const { return lines_; }
        // The parameter a point on the readout names (MIDI learn), or null.
        params::AbstractPluginParameter* parameterAt(const gui::Point& point) const;
        // The readout's lines for MIDI learn: their rectangles (readout coordinates), parameters and text.
        int lineCount() const { return static_cast<int>(lines_.size()); }
        gui::Rect lineRect(int line) const;
        params::AbstractPluginParameter* lineParameter(int line) const;
        void drawLine(gui::Canvas& canvas, int line, float x, float y);
        // Rebuilds the lines and places the readout beside its band's handle.
        virtual void refresh();
        void paint(gui::Canvas& canvas) override;
        // Information only: the pointer goes through to the display beneath.
        int hitAlpha(const gui::Point&) override { return 0; }

    protected:
        EQController& owner() const { return owner_; }

    private:
        EQController& owner_;
        Curve* band_ = nullptr;
        std::vector<std::string> lines_;
        std::vector<params::AbstractPluginParameter*> lineParameters_;
        std::vector<std::unique_ptr<gui::Text>> texts_;
    };

    EQController(gui::UserInterface& ui, core::GenericPlugin& plugin, gui::Animator* animator = nullptr);
    ~EQController() override;

    support::Property<int> currentBand { this, -1 };
    support::Property<int> hoverDelayMs { this, 500 };
    support::Property<gui::Color> valueLabelColour { this, gui::Color(255, 255, 255, 128) };
    // Fired when `currentBand` changes.
    support::NotifyEvent currentBandChanged;

    core::GenericPlugin& plugin() const { return plugin_; }

    // Bands and result curves belong to the controller.
    Curve& addBand(std::unique_ptr<Curve> band);
    ResultCurve& addResultCurve(int group);
    int bandCount() const { return static_cast<int>(bands_.size()); }
    Curve& band(int i) { return *bands_[static_cast<size_t>(i)]; }
    ResultCurve* resultCurve(int group);
    // The handle images (tinted by each band's colour); not owned, null draws plain rings.
    void setHandleImages(gui::Bitmap* handle, gui::Bitmap* selected);

    // The hertz of each device column of the result curves (column c at logical x = (c - 2) / scale).
    const std::vector<double>& columnFrequencies();
    // Recomputes the result curves now if anything changed.
    void updateCurves();
    void invalidateCurves();

    // Vertical mapping of a group's values (default: the gain axis).
    virtual float valueY(int group, float v) const { return gainY(v); }
    virtual float valueAtY(int group, float y) const { return gainAtY(y); }

    // Hit testing.
    Curve* bandAt(const gui::Point& point);
    // The band whose Q handle is under the point (more than the hit radius from any band's handle
    // centre and within it of the Q handle), or null. Q handles show on the current, selected and
    // hovered bands only.
    Curve* qHandleAt(const gui::Point& point);
    bool qHandleShown(const Curve& band) const;
    // The group whose result curve passes within `pixels` of the point, or -1.
    int resultCurveAt(const gui::Point& point, float pixels);

    // Band creation at a point (double-click, Ctrl-click); the new band or null when the EQ is full.
    Curve* createBandAt(const gui::Point& point);
    // Deletes the selected bands (or `target` alone when it is not selected).
    void deleteBands(Curve* target);
    // The clipboard text of the selected bands (all bands in use when none is selected).
    std::string copyText(Curve* target);
    // Reads bands from clipboard text into free slots; false when the text holds none.
    bool pasteText(const std::string& text);

    // The parameter-position info of MIDI learn: the parameter under a point of the display (a
    // readout line, or the band's frequency under its handle), or -1.
    int parameterAtPosition(const gui::Point& point);

    // The context menu (built once); `menuTarget` is the band it was opened on.
    void prepareMenu(Curve* target);
    Curve* menuTarget() const { return menuTarget_; }
    EQParameterValueDisplay& valueDisplay() { return *valueDisplay_; }
    // Replaces the value readout (an editor's band panel; made for this controller).
    void setValueDisplay(std::unique_ptr<EQParameterValueDisplay> display);

    // Editing through the core: the first change of a channel begins its gesture.
    void setChannel(Curve& band, int channel, float value);
    // Ends every open gesture and records one undo step when something changed.
    void commit();

    // PluginListener
    void pluginNotification(int32_t code, int32_t argument) override;

    void paint(gui::Canvas& canvas) override;
    void mouseDown(int button, const gui::Point& point, int flags) override;
    void mouseMoved(const gui::Point& point, int flags) override;
    void mouseUp(int button, const gui::Point& point, int flags) override;
    void mouseLeft() override;
    bool wheelHandler(
        int phase, const gui::Point& point, int flags, const gui::Point& step, const gui::Point& scroll) override;
    void propertyChanged(support::AbstractProperty* property) override;
    void resized() override;

protected:
    // Overridable steps of band creation.
    virtual Shape shapeForPoint(const gui::Point& point, int& group);
    virtual bool groupAllows(int group, Shape shape) const;
    // The result curves' and bands' look and the hover hooks.
    virtual int groupAlpha(int group) const { return 255; }
    virtual void hoverChanged(Curve* band, int curveGroup) { }
    // Parameters changed in the core (any, or -1 for several).
    virtual void parametersChanged(int index);
    void paintCurvesAndBands(gui::Canvas& canvas);
    float hoverRadius() const;

private:
    void buildMenu();
    void openMenu(const gui::Point& point, Curve* target);
    void setCurrent(int band);
    void selectOnly(Curve* band);
    void selectRange(Curve* from, Curve* to);
    void startDrag(const gui::Point& origin);
    void drag(const gui::Point& point, int flags);
    void advanceChannel(Curve& band, int channel);
    void wheelBand(Curve& band, float step, int flags);
    void chooseCurrentFromSelection();
    void fitGainRange();
    void updateHover(const gui::Point& point);
    int indexOf(const Curve* band) const;
    Curve* bandFromIndex(int index) const;
    void paintHandle(gui::Canvas& canvas, Curve& band, int alpha);
    void paintQHandle(gui::Canvas& canvas, Curve& band, int alpha);

    core::GenericPlugin& plugin_;
    std::vector<std::unique_ptr<Curve>> bands_;
    std::vector<std::unique_ptr<ResultCurve>> results_;
    gui::Bitmap* handleImage_ = nullptr;
    gui::Bitmap* selectedImage_ = nullptr;
    std::vector<std::unique_ptr<gui::Bitmap>> tints_;
    std::vector<double> columnHz_;
    std::vector<double> response_;
    bool curvesDirty_ = true;
    float curvesScale_ = 0.0f;

    // Interaction.
    int state_ = 0;
    Curve* hot_ = nullptr;
    Curve* anchor_ = nullptr;
    gui::Point pressPoint_;
    gui::Point dragOrigin_;
    unsigned pressTime_ = 0;
    int pressFlags_ = 0;
    int altChannel_ = -1;
    bool moved_ = false;
    bool qDrag_ = false; // the press fell on a Q handle
    bool explicitCurrent_ = false;
    std::vector<bool> capturedSelection_;
    gui::Rect rubber_;
    bool rubberShown_ = false;
    bool changed_ = false; // since the last commit
    bool wheeling_ = false;
    int hoverGroup_ = -1;
    Curve* hovered_ = nullptr;

    // Context menu.
    gui::Menu menu_;
    std::unique_ptr<gui::PopupMenu> popup_;
    Curve* menuTarget_ = nullptr;
    struct MenuItems
    {
        gui::MenuItem *selectAll, *selectDisabled, *enable, *shape, *slope, *cut, *copy, *paste, *remove,
            *removeDisabled;
        std::vector<gui::MenuItem*> hidden; // the general EQ's entries the reverb never shows
        std::vector<gui::MenuItem*> separators;
    } items_ {};

    std::unique_ptr<EQParameterValueDisplay> valueDisplay_;
};

} // namespace editor
