/*
 * Writes sections and entries to a stream it does not own, ending each line with lineEnd. written_
 * becomes true with the first entry and from then on puts an empty line before each section
 * header. With a null stream every write does nothing.
 */
#include "presets/TextSectionWriter.h"

#include <charconv>

namespace presets {

TextSectionWriter::TextSectionWriter(std::ostream* stream)
    : stream_(stream)
{
}

void TextSectionWriter::writeSection(const std::string& name)
{
    if (stream_ == nullptr)
        return;
    if (written_)
        *stream_ << lineEnd.value();
    *stream_ << '[' << name << ']' << lineEnd.value();
}

void TextSectionWriter::writeEntry(const std::string& key, const std::string& text)
{
    if (stream_ == nullptr)
        return;
    *stream_ << key << '=' << text << lineEnd.value();
    written_ = true;
}

void TextSectionWriter::writeString(const std::string& key, const std::string& value)
{
    writeEntry(key, quoteValue(value));
}

void TextSectionWriter::writeNumber(const std::string& key, double value)
{
    writeEntry(key, formatNumber(value));
}

void TextSectionWriter::writeInt(const std::string& key, int32_t value)
{
    writeEntry(key, std::to_string(value));
}

std::string TextSectionWriter::formatNumber(double value)
{
    // to_chars is locale-independent: a host running in a locale with a decimal comma still writes
    // "0.5".
    char buffer[64];
    // General format with 15 significant digits: 0.1 is written as "0.1" and 1e20 as "1e+20".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

std::string TextSectionWriter::quoteValue(const std::string& text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case ' ':
        case '\t':
            blank = true;
            out += c;
            break;
        default:
            out += c;
        }
    }
    // Quoting protects blanks that the reader would otherwise trim from the end of an unquoted
    // value: "a " is written as "\"a \"", while "ab" stays bare.
    return blank ? '"' + out + '"' : out;
}

} // namespace presets
