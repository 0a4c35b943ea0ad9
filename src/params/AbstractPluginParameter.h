#pragma once
// One automatable value of the plug-in. A parameter holds its value in its own internal range; a
// display mapping turns it into display units and a unit turns those into text and back. The host
// always sees internal values (list parameters: the index).
//
// Construction registers the parameter with its owner (or its set, which registers it with the
// owner), which gives the parameter its index. A change of value is reported to the owner's
// `onParameterChanged`; the owner then calls `notifyListeners`.
//
// Threads: the value is one 32-bit word written and read whole ([any-thread]). Everything else is
// set up on the main thread while the plug-in is built and is read-only afterwards; texts are made on
// the main thread (they allocate).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace params {

class GenericParameterResponder;
class PluginParameterSet;

class AbstractPluginParameter
{
public:
    enum Kind : int32_t
    {
        Continuous = 0, // FloatPluginParameter
        List = 1, // TypedPluginParameter / IndexedPluginParameter
    };

    // A parameter of the owner's own (top-level) parameters.
    AbstractPluginParameter(GenericParameterResponder& owner, std::string name, Kind kind);
    // A parameter of a group; registered with the group's owner as well.
    AbstractPluginParameter(PluginParameterSet& set, std::string name, Kind kind);
    // A free-standing parameter: index -1, changes are reported to nobody.
    AbstractPluginParameter(std::string name, Kind kind);
    virtual ~AbstractPluginParameter();
    AbstractPluginParameter(const AbstractPluginParameter&) = delete;
    AbstractPluginParameter& operator=(const AbstractPluginParameter&) = delete;

    // Display mapping: internal value <-> first-stage ("curved") value <-> display value.
    virtual float fromDisplay(double display) const = 0;
    virtual float fromCurved(double curved) const = 0;
    virtual double toDisplay(float value) const = 0;
    virtual double toCurved(float value) const = 0;

    // (v - minimum) / (maximum - minimum); 0 for an empty range.
    virtual float normalise(float value) const;
    // Like normalise, within the sub-range selected by `key` (list parameters only).
    virtual float normaliseInRange(float value, int key) const;
    // minimum + n (maximum - minimum); list parameters round to the nearest index.
    virtual float denormalise(float normalised) const;

    // Text to internal value, limited to the range. False (and `out` unchanged) for unreadable text.
    virtual bool parse(std::string_view text, float& out) const = 0;
    virtual bool denormaliseTo(float normalised, float& out) const;

    // The value text cut to at most `maxLength` characters (list parameters abbreviate).
    virtual std::string shortValueText(float value, int maxLength) const;
    virtual std::string valueText(float value) const = 0;

    virtual float defaultValue() const = 0;
    // -1 for continuous parameters; the registered sub-range boundary for list parameters.
    virtual int subRangeFor(int key) const;
    virtual float maximum() const = 0;
    virtual float minimum() const = 0;

    // The internal value whose display value is display(reference) * display(to) / display(from);
    // reference + (to - from) when display(from) is 0.
    virtual float scaleLike(float reference, float from, float to) const;

    // [any-thread] The current internal value (list parameters: the index).
    virtual float value() const = 0;
    // A small number the editor uses to choose an icon; 0 unless a parameter class says otherwise.
    virtual int styleCode() const;
    virtual bool hasValueNames() const;
    // [any-thread] Clamps and stores the value; a real change is reported to the owner with `flags`
    // (GenericParameterResponder::ChangeFlags).
    virtual void setValue(float value, int flags) = 0;
    // True for continuous parameters and for list parameters without names.
    virtual bool isContinuous() const = 0;
    // [thread of the change] Passes the value (list parameters: the item of index `value`) to every
    // listener, naming this parameter as the sender.
    virtual void notifyListeners(float value) = 0;

    // Convenience forms.
    std::string valueText() const { return valueText(value()); }
    void setToDefault(int flags) { setValue(defaultValue(), flags); }
    bool isList() const { return kind_ == List; }

    const std::string& name() const { return name_; }
    const std::string& hostName() const { return hostName_; }
    void setHostName(std::string hostName) { hostName_ = std::move(hostName); }
    const std::string& helpText() const { return helpText_; }
    void setHelpText(std::string text) { helpText_ = std::move(text); }
    const std::vector<std::string>& aliasNames() const { return aliasNames_; }
    void addAliasName(std::string alias) { aliasNames_.push_back(std::move(alias)); }
    bool isAutomatable() const { return automatable_ != 0; }
    void setAutomatable(bool automatable) { automatable_ = automatable ? 1 : 0; }

    int index() const { return index_; }
    Kind kind() const { return kind_; }
    // The owning group, or null for a top-level parameter.
    PluginParameterSet* set() const { return set_; }
    GenericParameterResponder* owner() const { return owner_; }
    // The module (group) name the host shows: the group's name, or "" for a top-level parameter.
    const std::string& moduleName() const;
    // The name of the owning group, or "" (used for the name prefixes of collections).
    const std::string& setName() const;

protected:
    // Reports a change of the stored value to the set or the owner.
    void reportChange(float value, int flags);

private:
    std::vector<std::string> aliasNames_;
    int32_t automatable_ = 1;
    std::string name_;
    int32_t index_ = -1;
    std::string hostName_;
    std::string helpText_;
    PluginParameterSet* set_ = nullptr; // not owned
    GenericParameterResponder* owner_ = nullptr; // not owned
    Kind kind_;
};

} // namespace params
