#pragma once
// Writes the sectioned key=value text format read by TextSectionReader. A blank line separates
// sections; values are escaped and, when they hold a space or a tab, quoted.

#include "support/Property.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace presets {

class TextSectionWriter
{
public:
    explicit TextSectionWriter(std::ostream* stream);

    void writeSection(const std::string& name);
    void writeString(const std::string& key, const std::string& value);
    void writeNumber(const std::string& key, double value); // "%.15g"
    void writeInt(const std::string& key, int32_t value); // "%d"

    // LF as "\n", CR as "\r", '"' as '\"', '\' as "\\"; quoted when it holds a space or a tab.
    static std::string quoteValue(const std::string& text);

    // Numbers as "%.15g" and "%d" would print them in the C locale.
    static std::string formatNumber(double value);

    bool written() const { return written_; }
    bool good() const { return stream_ != nullptr && !stream_->fail(); }

    support::Property<std::string> lineEnd { nullptr, "\n" }; // the line-end string

private:
    void writeEntry(const std::string& key, const std::string& text);

    std::ostream* stream_; // not owned
    bool written_ = false;
};

} // namespace presets
