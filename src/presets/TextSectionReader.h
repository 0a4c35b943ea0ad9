#pragma once
// Reads the sectioned key=value text format:
//
//   ; comment
//   [Section]
//   Key = value
//   Other = "quoted value with \"escapes\"\n"
//
// Lines end at LF, CR LF or a lone CR; leading spaces and tabs are ignored; empty lines and lines
// starting with ";" are skipped. In values, backslash + '"' or '\' stands for that character, "\n"
// for LF and "\r" for CR; a backslash before anything else stands for itself.
//
// A section is read with a loop of nextKey() until it returns the empty string; sectionName() then
// names the next section (empty at the end of the input or after an error):
//
//   TextSectionReader r(&in);
//   if (r.findSection("Preset"))
//       for (std::string key = r.nextKey(); !key.empty(); key = r.nextKey()) use(key, r.value());
//
// When the reader is destroyed in front of a section header (no error), the stream is put back to
// the start of that header line, so that another reader can continue with that section.

#include <cstdint>
#include <istream>
#include <string>

namespace presets {

class TextSectionReader
{
public:
    enum Error
    {
        NoError = 0,
        MissingKey = 1, // nothing before "="
        EmptySectionName = 2, // "[]"
        MissingEquals = 3, // a line without "="
        UnclosedSection = 4, // "[" without "]"
        TrailingCharacters = 5 // text after "]" or after a closing double quote
    };

    explicit TextSectionReader(std::istream* stream);
    ~TextSectionReader();
    TextSectionReader(const TextSectionReader&) = delete;
    TextSectionReader& operator=(const TextSectionReader&) = delete;

    // The next line that is neither empty nor a comment, without its leading spaces and tabs; empty
    // for a section header (which sets sectionName), at the end of input and after an error.
    std::string readLine();

    // The key of the next entry (its value in value()); empty at a section header, the end of input
    // or an error.
    std::string nextKey();

    // True when the next line is the header of section `name` ("Preset" when `name` is empty).
    bool findSection(const std::string& name = std::string());

    const std::string& sectionName() const { return section_; }
    const std::string& value() const { return value_; }
    int32_t errorCode() const { return errorCode_; }

    // Decodes a value as it stands after "=" and its blanks; false for text after a closing quote.
    static bool decodeValue(const std::string& text, std::string& value);

private:
    bool readRawLine(std::string& line);
    void fail(Error error);

    std::istream* stream_; // not owned
    int32_t errorCode_ = NoError;
    std::istream::pos_type lineStart_ = std::istream::pos_type(-1);
    std::string section_;
    std::string value_;
};

} // namespace presets
