#include "params/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace params {

namespace ValueText {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One number in fixed ('f'), exponent ('e') or general ('g') notation; precision < 0 is printf's
// default of 6.
std::string printOne(char conversion, int precision, bool explicitSign, double x)
{
    if (std::isnan(x))
        return "nan";
    if (std::isinf(x))
        return x > 0 ? (explicitSign ? "+inf" : "inf") : "-inf";
    if (precision < 0)
        precision = 6;
    std::chars_format style = std::chars_format::fixed;
    if (conversion == 'e' || conversion == 'E')
        style = std::chars_format::scientific;
    else if (conversion == 'g' || conversion == 'G')
        style = std::chars_format::general;
    // Fixed notation of the largest doubles needs over 300 digits.
    char buffer[512];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, x, style, precision);
    if (error != std::errc())
        return "nan";
    std::string text(buffer, end);
    if (explicitSign && !std::signbit(x))
        text.insert(text.begin(), '+');
    return text;
}

// printf-style "%[+][.precision]f" (or e, g) of one double, printed with std::to_chars so that the
// host's C locale can never turn the decimal point into a comma. Text around the conversion is
// copied ("%%" gives "%"); a format without a conversion prints the number with "%g".
std::string printDouble(std::string_view format, double x)
{
    std::string result;
    bool converted = false;
    for (size_t pos = 0; pos < format.size(); ++pos) {
        const char c = format[pos];
        if (c != '%') {
            result += c;
            continue;
        }
        if (pos + 1 < format.size() && format[pos + 1] == '%') {
            result += '%';
            ++pos;
            continue;
        }
        size_t q = pos + 1;
        bool plus = false;
        while (q < format.size() && (format[q] == '+' || format[q] == ' ' || format[q] == '-' || format[q] == '#'))
            plus = plus || format[q++] == '+';
        while (q < format.size() && isDigit(format[q])) // field width: not used by our formats
            ++q;
        int precision = -1;
        if (q < format.size() && format[q] == '.') {
            precision = 0;
            ++q;
            while (q < format.size() && isDigit(format[q])) {
                precision = std::min(precision * 10 + (format[q] - '0'), 100);
                ++q;
            }
        }
        while (q < format.size() && (format[q] == 'l' || format[q] == 'L'))
            ++q;
        if (q >= format.size() || converted) {
            result.append(format.substr(pos, q - pos + (q < format.size() ? 1 : 0)));
            pos = q;
            continue;
        }
        result += printOne(format[q], precision, plus, x);
        converted = true;
        pos = q;
    }
    if (!converted)
        result += printOne('g', -1, false, x);
    return result;
}

// "*" ["+"] N rest: significant digits. The rest starts with the conversion letter; what follows it
// is printed literally behind the number ("%%" standing for one "%").
std::string formatSignificant(std::string_view format, double x)
{
    size_t pos = 1;
    bool explicitSign = false;
    if (pos < format.size() && format[pos] == '+') {
        explicitSign = true;
        ++pos;
    }
    int decimals = 0;
    while (pos < format.size() && isDigit(format[pos]) && decimals < 100)
        decimals = decimals * 10 + (format[pos++] - '0');

    char conversion = 'f';
    if (pos < format.size() && (format[pos] == 'f' || format[pos] == 'e' || format[pos] == 'g')) {
        conversion = format[pos];
        ++pos;
    }
    std::string tail;
    for (; pos < format.size(); ++pos) {
        if (format[pos] == '%' && pos + 1 < format.size() && format[pos + 1] == '%')
            ++pos;
        tail += format[pos];
    }

    // One decimal less for each power of ten that the magnitude reaches, where "reaching" already
    // counts a value that would round up to it with the current number of decimals.
    const float threshold = static_cast<float>(10.0 - 0.5 * std::pow(10.0, -decimals));
    int n = decimals;
    double magnitude = std::fabs(x);
    while (n > 0 && magnitude >= threshold) {
        --n;
        magnitude /= 10.0;
    }

    return printOne(conversion, n, explicitSign, x) + tail;
}

} // namespace

std::string formatNumber(std::string_view format, double x)
{
    if (x >= INFINITY)
        return "INF";
    if (x <= -INFINITY)
        return "-INF";

    std::string text;
    if (!format.empty() && format[0] == '*')
        text = formatSignificant(format, x);
    else
        text = printDouble(format, x);

    bool hasNonZeroDigit = false;
    for (char c : text)
        if (c >= '1' && c <= '9')
            hasNonZeroDigit = true;
    if (!hasNonZeroDigit && !text.empty() && (text[0] == '+' || text[0] == '-'))
        text.erase(0, 1);
    return text;
}

std::string formatFrequency(double hz)
{
    const char* format = "%.0f";
    if (hz < 99.9995)
        format = "%.3f";
    else if (hz < 999.995)
        format = "%.2f";
    else if (hz < 9999.95)
        format = "%.1f";
    return formatNumber(format, hz);
}

std::string formatLevel(double dB)
{
    if (!(dB >= -179.9))
        return "-INF";
    char format[16];
    std::snprintf(format, sizeof format, "%%+.%df", 2);
    return formatNumber(format, dB);
}

std::string formatLevel(double dB, int decimals)
{
    if (!(dB >= -179.9))
        return "-INF";
    char format[16];
    std::snprintf(format, sizeof format, "*+%df", decimals);
    return formatNumber(format, dB);
}

std::string formatTime(double ms)
{
    if (ms >= 1000.0)
        return formatNumber("*3f", ms / 1000.0) + " sec";
    return formatNumber("*3f", ms) + " ms";
}

bool readNumber(std::string_view text, size_t& pos, double& number)
{
    size_t p = pos;
    std::string digits;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        digits += text[p++];
    size_t mantissaDigits = 0;
    while (p < text.size() && isDigit(text[p])) {
        digits += text[p++];
        ++mantissaDigits;
    }
    if (p < text.size() && text[p] == '.') {
        digits += text[p++];
        while (p < text.size() && isDigit(text[p])) {
            digits += text[p++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    // An exponent only when digits follow, so that "5e" is the number 5 and the word "e".
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        size_t q = p + 1;
        if (q < text.size() && (text[q] == '+' || text[q] == '-'))
            ++q;
        if (q < text.size() && isDigit(text[q])) {
            digits += text.substr(p, q - p);
            p = q;
            while (p < text.size() && isDigit(text[p]))
                digits += text[p++];
        }
    }
    // from_chars ignores the C locale; it takes no leading "+".
    const char* first = digits.data();
    if (*first == '+')
        ++first;
    double value = 0.0;
    auto [end, error] = std::from_chars(first, digits.data() + digits.size(), value);
    if (end == first)
        return false;
    if (error == std::errc::result_out_of_range) {
        // Out of range is an overflow unless the exponent is negative (an underflow to zero).
        const size_t e = digits.find_first_of("eE");
        const bool underflow = e != std::string::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        const bool negative = digits[0] == '-';
        value = underflow ? (negative ? -0.0 : 0.0) : (negative ? -INFINITY : INFINITY);
    }
    number = value;
    pos = p;
    return true;
}

bool parseNoteName(std::string_view text, double& log2Hz)
{
    size_t pos = 0;
    auto skipSpaces = [&] {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
    };
    skipSpaces();
    if (pos >= text.size())
        return false;

    static const int semitoneOfLetter[7] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    char letter = text[pos];
    if (letter >= 'a' && letter <= 'g')
        letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'G')
        return false;
    int semitone = semitoneOfLetter[letter - 'A'];
    ++pos;

    if (pos < text.size() && text[pos] == '#') {
        ++semitone;
        ++pos;
    } else if (pos < text.size() && (text[pos] == 'b' || text[pos] == 'B')) {
        --semitone;
        ++pos;
    }

    double octave = 4.0;
    double number = 0.0;
    if (readNumber(text, pos, number))
        octave = std::trunc(number);
    skipSpaces();
    double cents = 0.0;
    if (readNumber(text, pos, number))
        cents = number;
    skipSpaces();
    if (pos != text.size())
        return false;

    log2Hz = ((octave + 1.0) * 12.0 + cents * 0.01 + semitone - 69.0) / 12.0 + kLog2A4;
    return std::isfinite(log2Hz);
}

std::string noteNameText(double semitones)
{
    static const char* const names[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    if (!std::isfinite(semitones) || std::fabs(semitones) > 1e6)
        return std::string();
    const double rounded = std::round(semitones);
    const long note = static_cast<long>(rounded);
    const int cents = static_cast<int>(std::lround((semitones - rounded) * 100.0));
    long octave = note / 12;
    long inOctave = note % 12;
    if (inOctave < 0) {
        inOctave += 12;
        --octave;
    }
    char centsText[16];
    std::snprintf(centsText, sizeof centsText, "%+03d", cents);
    return std::string(names[inOctave]) + std::to_string(octave - 1) + " " + centsText;
}

} // namespace ValueText

} // namespace params
