#pragma once
// A continuous parameter: a 32-bit float value in [minimum, maximum] and its display mapping
//
//   display = outer(secondScale * (firstScale * curve(v) + firstOffset) + secondOffset)
//
// where the first linear stage gives the "curved" value, plus the text settings (format string,
// separator, prefix, unit label, formatter, unit). The table sets the mapping up once; afterwards
// only the curve and the outer function may be switched (one pointer store each).

#include "params/AbstractPluginParameter.h"
#include "params/DisplayFunction.h"
#include "support/Property.h"
#include "support/ValueAssignable.h"

#include <atomic>
#include <string>
#include <vector>

namespace params {

class FloatPluginParameterUnit;

class FloatPluginParameter : public AbstractPluginParameter
{
public:
    using ValueType = float; // what the listeners receive
    // Turns a display value into the number part of the text.
    using Formatter = std::string (*)(double display);

    FloatPluginParameter(GenericParameterResponder& owner, std::string name, float minimum = 0.0f, float maximum = 1.0f,
        float defaultValue = 0.0f);
    FloatPluginParameter(PluginParameterSet& set, std::string name, float minimum = 0.0f, float maximum = 1.0f,
        float defaultValue = 0.0f);
    explicit FloatPluginParameter(
        std::string name, float minimum = 0.0f, float maximum = 1.0f, float defaultValue = 0.0f);
    ~FloatPluginParameter() override;

    // --- set-up [main-thread, while the plug-in is built] ---
    // Sets range and default, and the value to the default without notification.
    void setRange(float minimum, float maximum, float defaultValue);
    void setCurve(const DisplayFunction& curve) { curve_.store(&curve, std::memory_order_release); }
    void setOuterFunction(const DisplayFunction& outer) { outer_.store(&outer, std::memory_order_release); }
    void setFirstStage(double scale, double offset);
    void setSecondStage(double scale, double offset);
    // First stage so that [minimum, maximum] shows as [a, b] (for curves that map the range onto
    // itself); second stage 1 and 0.
    void setLinearDisplayRange(double a, double b);
    // Keeps the first stage; second stage so that curve(minimum) shows as a and curve(maximum) as b.
    void setCurvedDisplayRange(double a, double b);
    // Sets the unit label to the unit's label and lets the unit set up the rest; null removes it.
    void setUnit(const FloatPluginParameterUnit* unit);
    void setFormat(std::string format) { format_ = std::move(format); }
    void setFormatter(Formatter formatter) { formatter_ = formatter; }
    void setLabel(std::string label) { label_ = std::move(label); }

    const FloatPluginParameterUnit* unit() const { return unit_; }
    const std::string& format() const { return format_; }
    Formatter formatter() const { return formatter_; }
    const std::string& label() const { return label_; }
    const DisplayFunction& curve() const { return *curve_.load(std::memory_order_acquire); }
    const DisplayFunction& outerFunction() const { return *outer_.load(std::memory_order_acquire); }

    // Put between the number and the unit label (" " by default; "" for "%").
    support::Property<std::string> separator;
    // Shown in front of the value by the editor and skipped by the parser ("Q:").
    support::Property<std::string> prefix;

    // --- listeners [main-thread] ---
    // Told every new value (by notifyListeners); kept, not owned. The processor's listeners are added
    // before processing starts.
    void addListener(support::ValueAssignable<float>* listener);
    void removeListener(support::ValueAssignable<float>* listener);

    // --- AbstractPluginParameter ---
    float fromDisplay(double display) const override;
    float fromCurved(double curved) const override;
    double toDisplay(float value) const override;
    double toCurved(float value) const override;
    bool parse(std::string_view text, float& out) const override;
    std::string valueText(float value) const override;
    using AbstractPluginParameter::valueText;
    float defaultValue() const override { return default_; }
    float maximum() const override { return maximum_; }
    float minimum() const override { return minimum_; }
    float value() const override { return value_.load(std::memory_order_relaxed); }
    void setValue(float value, int flags) override;
    bool isContinuous() const override { return true; }
    void notifyListeners(float value) override;

protected:
    // Reads the number and suffix of a typed text and gives the internal value (not yet limited).
    bool parseValue(std::string_view text, double& internal) const;
    // Internal value of a value in front of the outer function.
    double fromStages(double beforeOuter) const;
    // Limits a parsed internal value to the range; false for NaN.
    bool limitParsed(double internal, float& out) const;

private:
    std::atomic<float> value_;
    float minimum_;
    float maximum_;
    float default_;

    std::atomic<const DisplayFunction*> curve_;
    double firstScale_ = 1.0;
    double firstOffset_ = 0.0;
    double secondScale_ = 1.0;
    double secondOffset_ = 0.0;
    std::atomic<const DisplayFunction*> outer_;

    std::string format_ = "%.3f";
    std::string label_;
    Formatter formatter_ = nullptr;
    const FloatPluginParameterUnit* unit_ = nullptr;

    std::vector<support::ValueAssignable<float>*> listeners_;
};

} // namespace params
