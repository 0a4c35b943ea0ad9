/*
 * Shortens list texts in steps that get more drastic, stopping as soon as the text fits. It
 * applies fixed abbreviations, drops the space after single digits, and turns words before numbers
 * into one letter. It then removes all spaces, and at last cuts every word but the last to
 * initials, takes lowercase vowels out of the last word and truncates.
 */
#include "params/ListTextShortener.h"

#include <cstring>

namespace params {

namespace {

void replaceAll(std::string& text, const char* from, const char* to)
{
    const size_t fromLength = std::strlen(from);
    const size_t toLength = std::strlen(to);
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, fromLength, to);
        // Resuming behind the inserted text keeps a replacement that itself contains `from` from
        // being matched again.
        pos += toLength;
    }
}

bool isDigitChar(char c)
{
    return c >= '0' && c <= '9';
}
bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Shortens the word in front of each number, from the last number backwards, to its capital letter
// (its first character when it has none) joined to the number, until the text fits.
void shortenWordsBeforeNumbers(std::string& text, size_t limit)
{
    size_t end = text.size();
    while (text.size() > limit) {
        // The last number that starts before `end`.
        size_t numberEnd = end;
        while (numberEnd > 0 && !isDigitChar(text[numberEnd - 1]))
            --numberEnd;
        if (numberEnd == 0)
            return;
        size_t numberStart = numberEnd;
        while (numberStart > 0 && isDigitChar(text[numberStart - 1]))
            --numberStart;
        // `end` moves left each round, so each number is visited once and the scan stops at the
        // start of the text.
        end = numberStart;

        size_t wordEnd = numberStart;
        if (wordEnd > 0 && text[wordEnd - 1] == ' ')
            --wordEnd;
        size_t wordStart = wordEnd;
        while (wordStart > 0 && text[wordStart - 1] != ' ' && !isDigitChar(text[wordStart - 1]))
            --wordStart;
        if (wordStart == wordEnd)
            continue; // nothing in front of this number
        char capital = text[wordStart];
        for (size_t i = wordStart; i < wordEnd; ++i)
            if (isUpper(text[i])) {
                capital = text[i];
                break;
            }
        // For "Band 12" with limit 3, the number starts at 5 and the word runs from 0 to 4, so
        // positions 0 to 4, including the space, become "B", giving "B12".
        text.replace(wordStart, numberStart - wordStart, 1, capital);
        end = wordStart;
    }
}

// Every word but the last becomes its first character and the digits and capitals right behind it;
// the last word stays whole. `prefixLength` is the length of the part before the last word.
std::string initialsAndLastWord(const std::string& text, long& prefixLength)
{
    std::string result;
    size_t start = 0;
    while (true) {
        const size_t space = text.find(' ', start);
        if (space == std::string::npos)
            break;
        if (space > start) {
            result += text[start];
            // "Post EQ Band 1" gives "PEQB1" with prefixLength 4: "EQ" keeps its capital Q, while
            // "Post" and "Band" keep one letter each.
            for (size_t i = start + 1; i < space && (isDigitChar(text[i]) || isUpper(text[i])); ++i)
                result += text[i];
        }
        start = space + 1;
    }
    prefixLength = static_cast<long>(result.size());
    result += text.substr(start);
    return result;
}

} // namespace

std::string shortenListText(std::string text, int maxLength)
{
    // A zero or negative maxLength gives limit 0, so every step runs and the result ends up empty.
    const size_t limit = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
    auto tooLong = [&] { return text.size() > limit; };

    if (tooLong()) {
        // Joining "High " and "Low " to the next word makes the compound forms that the next table
        // expects: "High Shelf" becomes "HiShelf" and then "HS".
        replaceAll(text, "High ", "Hi");
        replaceAll(text, "Low ", "Lo");
    }
    if (tooLong()) {
        static const char* const pairs[][2] = { { "HiPass", "HP" }, { "HiShelf", "HS" }, { "HiCut", "HC" },
            { "LoPass", "LP" }, { "LoShelf", "LS" }, { "LoCut", "LC" }, { "Band Pass", "BP" } };
        for (const auto& pair : pairs)
            replaceAll(text, pair[0], pair[1]);
    }
    static const char* const words[][2] = { { "Filter", "Fil" }, { "Frequency", "Freq" }, { "Delay", "Del" },
        { "Reverb", "Rev" }, { "Effect", "FX" }, { "Threshold", "Thresh" }, { "Attack", "Att" }, { "Release", "Rel" },
        { "Decay", "Dcy" }, { "Crossover", "Cross" }, { "Side Chain", "SC" } };
    for (const auto& word : words) {
        // Checked before each word, so abbreviation stops at the first word that makes the text
        // fit.
        if (!tooLong())
            break;
        replaceAll(text, word[0], word[1]);
    }
    if (tooLong()) {
        char digitSpace[3] = { '0', ' ', '\0' };
        char digit[2] = { '0', '\0' };
        // Removes the space behind each digit from 0 through 8, so "Band 1 Gain" becomes "Band
        // 1Gain".
        for (char d = '0'; d <= '8'; ++d) {
            digitSpace[0] = digit[0] = d;
            replaceAll(text, digitSpace, digit);
        }
    }
    if (tooLong())
        shortenWordsBeforeNumbers(text, limit);
    if (!tooLong())
        return text;

    // The spaced form is kept because initialsAndLastWord splits on spaces.
    const std::string withSpaces = text;
    std::string compact;
    for (char c : withSpaces)
        if (c != ' ')
            compact += c;
    if (compact.size() <= limit)
        return compact;

    long prefixLength = 0;
    std::string result = initialsAndLastWord(withSpaces, prefixLength);
    // A leading letter followed by a digit is dropped; when the text had no space, prefixLength
    // goes from 0 to -1 and the vowel step below is skipped.
    if (result.size() > limit && result.size() >= 2 && !isDigitChar(result[0]) && isDigitChar(result[1])) {
        result.erase(0, 1);
        --prefixLength;
    }
    if (result.size() > limit && prefixLength >= 0) {
        std::string shortened = result.substr(0, static_cast<size_t>(prefixLength));
        // The initials stay as they are; only characters of the last word are filtered, and
        // copying stops at the limit.
        for (size_t i = static_cast<size_t>(prefixLength); i < result.size() && shortened.size() < limit; ++i)
            if (std::strchr("eyuioa()-", result[i]) == nullptr)
                shortened += result[i];
        result = shortened;
    }
    if (result.size() > limit)
        result.resize(limit);
    return result;
}

} // namespace params
