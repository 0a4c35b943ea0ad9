#pragma once
// The unit of a continuous parameter: turns display values into text and reads typed text back.
// Units are stateless singletons shared by every parameter that uses them. Some are kept in a
// registry that can be searched by label.
//
// [any-thread] Units are immutable after construction.

#include <string>
#include <string_view>
#include <vector>

namespace params {

class FloatPluginParameter;

class FloatPluginParameterUnit
{
public:
    // A suffix the parser accepts behind a number: the number goes through `convert` (identity when
    // null) and is multiplied by `factor` to give the display value.
    struct Suffix
    {
        std::string text;
        float factor = 1.0f;
        double (*convert)(double) = nullptr;

        double apply(double number) const { return (convert != nullptr ? convert(number) : number) * factor; }
    };

    explicit FloatPluginParameterUnit(std::string label);
    virtual ~FloatPluginParameterUnit();
    FloatPluginParameterUnit(const FloatPluginParameterUnit&) = delete;
    FloatPluginParameterUnit& operator=(const FloatPluginParameterUnit&) = delete;

    const std::string& label() const { return label_; }
    // The accepted suffixes; the first one is always the label with factor 1.
    const std::vector<Suffix>& suffixes() const { return suffixes_; }
    // The accepted suffix equal to `text`, compared exactly first and then ignoring case; or null.
    const Suffix* findSuffix(std::string_view text) const;

    // Produces the complete text of a display value itself; false leaves it to the parameter.
    virtual bool formatValue(double display, std::string& text) const;
    // Parses text that does not begin with a number. The result is the value before the parameter's
    // outer display function (for units without one, the display value itself).
    virtual bool parseText(std::string_view text, double& value) const;
    // Sets up a parameter that takes this unit: formatter, outer function, format, separator.
    virtual void attach(FloatPluginParameter& parameter) const;
    // Adjusts a number typed without suffix, given the current display value and the display range.
    virtual void interpretBareNumber(double& number, double current, double displayMin, double displayMax) const;

    // The registered unit with this label (the first registered one when several share it), or null.
    static const FloatPluginParameterUnit* findByLabel(std::string_view label);

protected:
    void addSuffix(std::string text, float factor, double (*convert)(double) = nullptr);

private:
    std::string label_;
    std::vector<Suffix> suffixes_;
};

} // namespace params
