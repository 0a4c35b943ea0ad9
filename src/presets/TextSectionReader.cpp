/*
 * Parses the sectioned key=value format line by line. readLine does the core work: it skips blank
 * and comment lines, remembers where each line it returns started, and turns a header into
 * sectionName with an empty return. nextKey and findSection are built on readLine. Any syntax
 * error clears the section and the value, and every later call then returns empty. The destructor
 * uses the remembered line start to rewind to a pending header.
 */
#include "presets/TextSectionReader.h"

namespace presets {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::size_t skipBlanks(const std::string& s, std::size_t from)
{
    while (from < s.size() && isBlank(s[from]))
        ++from;
    return from;
}

std::string trimRight(std::string s)
{
    while (!s.empty() && isBlank(s.back()))
        s.pop_back();
    return s;
}

// Appends the character a backslash sequence stands for; returns the characters consumed.
std::size_t unescape(const std::string& s, std::size_t at, std::string& out)
{
    // Unknown sequences keep the backslash: in "a\tb", out gets the backslash, 1 is returned, and
    // 't' is copied on the next step.
    if (at + 1 < s.size()) {
        switch (s[at + 1]) {
        case '"':
            out += '"';
            return 2;
        case '\\':
            out += '\\';
            return 2;
        case 'n':
            out += '\n';
            return 2;
        case 'r':
            out += '\r';
            return 2;
        default:
            break;
        }
    }
    out += '\\';
    return 1;
}

} // namespace

TextSectionReader::TextSectionReader(std::istream* stream)
    : stream_(stream)
{
}

TextSectionReader::~TextSectionReader()
{
    if (errorCode_ == NoError && !section_.empty() && stream_ != nullptr && lineStart_ != std::istream::pos_type(-1)) {
        // clear() resets the end-of-file and fail flags, which would otherwise stop seekg from
        // moving.
        stream_->clear();
        stream_->seekg(lineStart_);
    }
}

void TextSectionReader::fail(Error error)
{
    errorCode_ = error;
    section_.clear();
    value_.clear();
}

bool TextSectionReader::readRawLine(std::string& line)
{
    line.clear();
    // A stream that is no longer good yields no line, so reading stops for good after end of file
    // or a failure.
    if (stream_ == nullptr || !stream_->good())
        return false;
    std::istream::int_type c = stream_->get();
    if (c == std::istream::traits_type::eof())
        return false;
    while (c != std::istream::traits_type::eof()) {
        if (c == '\n')
            break;
        // A lone CR also ends a line. For CR LF both characters are consumed, so the LF does not
        // come back as an empty line.
        if (c == '\r') {
            if (stream_->peek() == '\n')
                stream_->get();
            break;
        }
        line += char(c);
        c = stream_->get();
    }
    return true;
}

std::string TextSectionReader::readLine()
{
    if (errorCode_ != NoError)
        return {};
    section_.clear();
    std::string line;
    for (;;) {
        // The position is taken before the read, so lineStart_ ends up at the start of the line
        // that is returned, which may be a header; it is -1 when the position cannot be known.
        const std::istream::pos_type start
            = stream_ != nullptr && stream_->good() ? stream_->tellg() : std::istream::pos_type(-1);
        if (!readRawLine(line))
            return {};
        const std::size_t first = skipBlanks(line, 0);
        if (first == line.size() || line[first] == ';')
            continue;
        lineStart_ = start;
        line.erase(0, first);
        break;
    }
    // line cannot be empty here, because blank lines were skipped above.
    if (line[0] != '[')
        return line;

    const std::size_t close = line.find(']');
    if (close == std::string::npos) {
        fail(UnclosedSection);
        return {};
    }
    // Only blanks may follow the closing bracket: "[Preset]  " is accepted, "[Preset] x" fails.
    if (skipBlanks(line, close + 1) != line.size()) {
        fail(TrailingCharacters);
        return {};
    }
    std::string name = trimRight(line.substr(1, close - 1));
    name.erase(0, skipBlanks(name, 0));
    if (name.empty()) {
        fail(EmptySectionName);
        return {};
    }
    section_ = name;
    value_.clear();
    return {};
}

std::string TextSectionReader::nextKey()
{
    const std::string line = readLine();
    // An empty result stands for a header, the end of input or an error; sectionName() and
    // errorCode() tell which.
    if (line.empty())
        return {};
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        fail(MissingEquals);
        return {};
    }
    std::string key = trimRight(line.substr(0, equals));
    if (key.empty()) {
        fail(MissingKey);
        return {};
    }
    // For "Gain = 0.5 " the key is "Gain" (readLine removed the leading blanks, trimRight the ones
    // before '=') and the value is "0.5".
    if (!decodeValue(line.substr(skipBlanks(line, equals + 1)), value_)) {
        fail(TrailingCharacters);
        return {};
    }
    return key;
}

bool TextSectionReader::decodeValue(const std::string& text, std::string& value)
{
    value.clear();
    if (!text.empty() && text[0] == '"') {
        std::size_t i = 1;
        while (i < text.size()) {
            if (text[i] == '"')
                return skipBlanks(text, i + 1) == text.size();
            if (text[i] == '\\')
                i += unescape(text, i, value);
            else
                value += text[i++];
        }
        return true; // no closing quote: the value runs to the end of the line
    }
    const std::string raw = trimRight(text);
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] == '\\')
            i += unescape(raw, i, value);
        else
            value += raw[i++];
    }
    return true;
}

bool TextSectionReader::findSection(const std::string& name)
{
    const std::string wanted = name.empty() ? std::string("Preset") : name;
    const std::string line = readLine();
    // The checked line is consumed either way, so a false result has also used up whatever line
    // came next.
    return line.empty() && errorCode_ == NoError && section_ == wanted;
}

} // namespace presets
