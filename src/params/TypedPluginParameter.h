#pragma once
// A list parameter: the host sees an integer index in [minimum, maximum]; the processor and the
// listeners see the item value of type T (bool, int or an enumeration). Without an item table the
// index is the item value; with one, index i holds table[i - offset]. Value names (one per index from
// the minimum on) give the texts; without names the text is the item value.
//
// [any-thread] value(), itemValue() and setValue() (the item is one word written whole). The rest is
// set up on the main thread while the plug-in is built.

#include "params/AbstractPluginParameter.h"
#include "params/ListTextShortener.h"
#include "params/ValueText.h"
#include "support/TextCompare.h"
#include "support/ValueAssignable.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace params {

template <class T> class TypedPluginParameter : public AbstractPluginParameter
{
public:
    using ValueType = T; // what the listeners receive

    TypedPluginParameter(GenericParameterResponder& owner, std::string name, int minimum = 0, int maximum = 1,
        int defaultIndex = 0, std::string_view valueNames = {})
        : AbstractPluginParameter(owner, std::move(name), List)
    {
        setup(minimum, maximum, defaultIndex, valueNames);
    }
    TypedPluginParameter(PluginParameterSet& set, std::string name, int minimum = 0, int maximum = 1,
        int defaultIndex = 0, std::string_view valueNames = {})
        : AbstractPluginParameter(set, std::move(name), List)
    {
        setup(minimum, maximum, defaultIndex, valueNames);
    }
    explicit TypedPluginParameter(
        std::string name, int minimum = 0, int maximum = 1, int defaultIndex = 0, std::string_view valueNames = {})
        : AbstractPluginParameter(std::move(name), List)
    {
        setup(minimum, maximum, defaultIndex, valueNames);
    }

    // --- set-up [main-thread, while the plug-in is built] ---
    // Sets the index range and default, and the value to the default without notification.
    void setRange(int minimum, int maximum, int defaultIndex)
    {
        minimum_ = minimum;
        maximum_ = std::max(minimum, maximum);
        default_ = std::clamp(defaultIndex, minimum_, maximum_);
        item_.store(itemForIndex(default_), std::memory_order_relaxed);
    }
    // The names from one comma-separated string ("Unlocked,Locked"); empty text removes them.
    void setValueNames(std::string_view commaSeparated)
    {
        names_.clear();
        if (commaSeparated.empty())
            return;
        size_t start = 0;
        while (true) {
            const size_t comma = commaSeparated.find(',', start);
            names_.emplace_back(commaSeparated.substr(start, comma == std::string_view::npos ? comma : comma - start));
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
    }
    // Index i holds items[i - offset]. Resets the value to the default.
    void setItemTable(std::vector<T> items, int offset)
    {
        items_ = std::move(items);
        itemOffset_ = offset;
        item_.store(itemForIndex(default_), std::memory_order_relaxed);
    }
    // A sub-range selected by `key` ends at index `boundary` (normaliseInRange, subRangeFor).
    void addSubRange(int key, int boundary) { subRanges_.emplace_back(key, boundary); }

    // --- values ---
    // [any-thread] The current item value.
    T itemValue() const { return item_.load(std::memory_order_relaxed); }
    // The item value of an index (limited to the range and to the table).
    T itemForIndex(int index) const
    {
        index = std::clamp(index, minimum_, maximum_);
        if (items_.empty())
            return static_cast<T>(index);
        const int position = std::clamp(index - itemOffset_, 0, static_cast<int>(items_.size()) - 1);
        return items_[static_cast<size_t>(position)];
    }
    // The index of an item value: its table position plus the offset, or -1 when it is not in the table.
    int indexOfItem(T item) const
    {
        if (items_.empty())
            return static_cast<int>(item);
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == item)
                return static_cast<int>(i) + itemOffset_;
        return -1;
    }
    int currentIndex() const { return static_cast<int>(value()); }
    int defaultIndex() const { return default_; }
    const std::vector<std::string>& valueNames() const { return names_; }
    const std::vector<T>& itemTable() const { return items_; }

    // --- listeners [main-thread] ---
    void addListener(support::ValueAssignable<T>* listener)
    {
        if (listener != nullptr)
            listeners_.push_back(listener);
    }
    void removeListener(support::ValueAssignable<T>* listener)
    {
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
    }

    // --- AbstractPluginParameter ---
    float fromDisplay(double display) const override { return static_cast<float>(display); }
    float fromCurved(double curved) const override { return static_cast<float>(curved); }
    double toDisplay(float value) const override { return value; }
    double toCurved(float value) const override { return value; }

    float normaliseInRange(float value, int key) const override
    {
        const int boundary = subRangeFor(key);
        if (boundary > minimum_)
            return (value - static_cast<float>(minimum_)) / static_cast<float>(boundary - minimum_);
        return normalise(value);
    }
    float denormalise(float normalised) const override
    {
        if (std::isnan(normalised))
            return static_cast<float>(minimum_);
        const float index
            = std::round(static_cast<float>(minimum_) + normalised * static_cast<float>(maximum_ - minimum_));
        return std::clamp(index, static_cast<float>(minimum_), static_cast<float>(maximum_));
    }

    // Names first exactly, then ignoring case; otherwise a number read as an item value.
    bool parse(std::string_view text, float& out) const override
    {
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == text)
                return acceptIndex(static_cast<int>(i) + minimum_, out);
        std::string_view trimmed = text;
        while (!trimmed.empty() && trimmed.front() == ' ')
            trimmed.remove_prefix(1);
        while (!trimmed.empty() && trimmed.back() == ' ')
            trimmed.remove_suffix(1);
        for (size_t i = 0; i < names_.size(); ++i)
            if (support::equalsIgnoringCase(names_[i], trimmed))
                return acceptIndex(static_cast<int>(i) + minimum_, out);

        size_t pos = 0;
        double number = 0.0;
        if (!ValueText::readNumber(trimmed, pos, number) || pos != trimmed.size())
            return false;
        if (!(std::fabs(number) < 2147483647.0))
            return false;
        const int itemNumber = static_cast<int>(std::trunc(number));
        if (items_.empty())
            return acceptIndex(itemNumber, out);
        for (size_t i = 0; i < items_.size(); ++i)
            if (static_cast<int>(items_[i]) == itemNumber)
                return acceptIndex(static_cast<int>(i) + itemOffset_, out);
        return false; // an item the table does not hold
    }

    std::string shortValueText(float value, int maxLength) const override
    {
        return shortenListText(valueText(value), maxLength);
    }
    std::string valueText(float value) const override
    {
        const int index = indexOfValue(value);
        const int position = index - minimum_;
        if (position >= 0 && position < static_cast<int>(names_.size()))
            return names_[static_cast<size_t>(position)];
        return std::to_string(static_cast<int>(itemForIndex(index)));
    }
    using AbstractPluginParameter::valueText;

    float defaultValue() const override { return static_cast<float>(default_); }
    int subRangeFor(int key) const override
    {
        for (const auto& [subKey, boundary] : subRanges_)
            if (subKey == key)
                return boundary;
        return -1;
    }
    float maximum() const override { return static_cast<float>(maximum_); }
    float minimum() const override { return static_cast<float>(minimum_); }

    // The index of the current item: its table position plus the offset, or the offset when the
    // table does not hold it.
    float value() const override
    {
        const int index = indexOfItem(itemValue());
        return static_cast<float>(index >= 0 ? index : itemOffset_);
    }
    bool hasValueNames() const override { return !names_.empty(); }

    // Truncates to an index within the range; a different index stores its item and is reported.
    void setValue(float value, int flags) override
    {
        if (std::isnan(value))
            return;
        const int index = indexOfValue(value);
        if (index != static_cast<int>(this->value())) {
            item_.store(itemForIndex(index), std::memory_order_relaxed);
            reportChange(static_cast<float>(index), flags);
        }
    }
    bool isContinuous() const override { return names_.empty(); }
    void notifyListeners(float value) override
    {
        const T item = itemForIndex(indexOfValue(value));
        AbstractPluginParameter* sender = this;
        for (support::ValueAssignable<T>* listener : listeners_)
            listener->assignFrom(sender, item);
    }

protected:
    // A host value as an index: truncated and limited to the range.
    int indexOfValue(float value) const
    {
        if (std::isnan(value))
            return minimum_;
        const float limited = std::clamp(value, static_cast<float>(minimum_), static_cast<float>(maximum_));
        return std::clamp(static_cast<int>(limited), minimum_, maximum_);
    }

private:
    void setup(int minimum, int maximum, int defaultIndex, std::string_view valueNames)
    {
        setRange(minimum, maximum, defaultIndex);
        setValueNames(valueNames);
    }

    bool acceptIndex(int index, float& out) const
    {
        if (index < minimum_ || index > maximum_)
            return false;
        out = static_cast<float>(index);
        return true;
    }

    int minimum_ = 0;
    int maximum_ = 1;
    int default_ = 0;
    std::vector<T> items_;
    int itemOffset_ = 0;
    std::atomic<T> item_ {};
    std::vector<std::string> names_;
    std::vector<std::pair<int, int>> subRanges_;
    std::vector<support::ValueAssignable<T>*> listeners_;
};

// A list parameter whose indexes hold the items of a table (shapes, slopes).
template <class T> class IndexedPluginParameter : public TypedPluginParameter<T>
{
public:
    IndexedPluginParameter(GenericParameterResponder& owner, std::string name, std::vector<T> items, int defaultIndex,
        std::string_view valueNames)
        : TypedPluginParameter<T>(
            owner, std::move(name), 0, static_cast<int>(items.size()) - 1, defaultIndex, valueNames)
    {
        this->setItemTable(std::move(items), 0);
    }
    IndexedPluginParameter(
        PluginParameterSet& set, std::string name, std::vector<T> items, int defaultIndex, std::string_view valueNames)
        : TypedPluginParameter<T>(set, std::move(name), 0, static_cast<int>(items.size()) - 1, defaultIndex, valueNames)
    {
        this->setItemTable(std::move(items), 0);
    }
    IndexedPluginParameter(std::string name, std::vector<T> items, int defaultIndex, std::string_view valueNames)
        : TypedPluginParameter<T>(std::move(name), 0, static_cast<int>(items.size()) - 1, defaultIndex, valueNames)
    {
        this->setItemTable(std::move(items), 0);
    }
};

} // namespace params
