#include "StateXmlScreen.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr std::uint32_t largestCodePoint = 0x10FFFF;

// The characters that JUCE's parser skips as white space; any other byte is refused where
// only white space may stand, so that locale-dependent white space never matters.
bool isWhitespace(char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The ASCII characters that JUCE's parser takes into tag and attribute names. Names with
// other characters are refused: JUCE decides those by the locale.
bool isNameCharacter(char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == ':' || c == '.';
}

int digitValue(char c, bool hexadecimal) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hexadecimal && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hexadecimal && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char toLowerAscii(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

std::size_t lengthUpToZero(const char* text, std::size_t numBytes) noexcept
{
    std::size_t length = 0;
    while (length < numBytes && text[length] != 0)
        ++length;
    return length;
}

// The number of continuation bytes after a lead byte, or -1 for a byte that cannot start a
// character. JUCE steps over a character by its lead byte alone, so a short sequence would
// carry its reads past the end of the text.
int continuationCount(unsigned char lead) noexcept
{
    if (lead < 0x80)
        return 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 2;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 3;
    return -1;
}

// The allowed range of the first continuation byte, which excludes overlong forms (JUCE reads
// an overlong zero as the end of the text), surrogates and code points above U+10FFFF.
bool isValidSecondByte(unsigned char lead, unsigned char second) noexcept
{
    switch (lead)
    {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return second >= 0x80 && second <= 0xBF;
    }
}

bool isContinuation(unsigned char c) noexcept
{
    return c >= 0x80 && c <= 0xBF;
}

// The name of the value-tree property that an attribute becomes: ValueTree::fromXml reads a
// "base64:" attribute as binary data under the name that follows.
std::string_view propertyName(std::string_view attributeName) noexcept
{
    constexpr std::string_view binaryPrefix = "base64:";
    if (attributeName.substr(0, binaryPrefix.size()) == binaryPrefix)
        attributeName.remove_prefix(binaryPrefix.size());
    return attributeName;
}
} // namespace

StateXmlScreen::StateXmlScreen(const char* textToScan, std::size_t numBytes)
    : text(textToScan, lengthUpToZero(textToScan, numBytes))
{
}

bool StateXmlScreen::isSafeToParse(const char* text, std::size_t numBytes)
{
    if (text == nullptr)
        return false;
    return StateXmlScreen(text, numBytes).scanDocument();
}

bool StateXmlScreen::hasSafeBinaryAttributes(const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        if (!element.getAttributeName(i).startsWith("base64:"))
            continue;
        // Read the announced size as MemoryBlock::fromBase64Encoding does.
        const auto& value = element.getAttributeValue(i);
        const int dot = value.indexOfChar('.');
        if (dot < 0)
            continue;
        const int announcedSize = value.substring(0, dot).getIntValue();
        if (announcedSize < 0 ||
            static_cast<std::size_t>(announcedSize) > value.getNumBytesAsUTF8())
            return false;
    }

    for (const auto* child : element.getChildIterator())
        if (!hasSafeBinaryAttributes(*child))
            return false;
    return true;
}

bool StateXmlScreen::scanDocument()
{
    if (text.size() > maxTextBytes || !isValidUtf8())
        return false;
    if (!skipMarkupBeforeRoot())
        return false;
    // A DOCTYPE declares entities that JUCE expands without a bound.
    if (startsWith("<!"))
        return false;
    return scanElements();
}

bool StateXmlScreen::isValidUtf8() const
{
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = continuationCount(lead);
        if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra))
            return false;
        if (extra > 0 && !isValidSecondByte(lead, static_cast<unsigned char>(text[i + 1])))
            return false;
        for (int k = 2; k <= extra; ++k)
            if (!isContinuation(static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)])))
                return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// White space, comments and processing instructions (the XML declaration among them) before
// the root element.
bool StateXmlScreen::skipMarkupBeforeRoot()
{
    for (;;)
    {
        skipWhitespace();
        if (startsWith("<!--"))
        {
            if (!skipPast("-->", 4))
                return false;
        }
        else if (startsWith("<?"))
        {
            if (!skipPast("?>", 2))
                return false;
        }
        else
        {
            return true;
        }
    }
}

// The root element and everything inside it, without recursion. JUCE's parser stops at the end
// of the root element and ignores what follows, and so does the screen.
bool StateXmlScreen::scanElements()
{
    if (!startsWith("<") || !scanStartTag())
        return false;

    while (depth > 0)
    {
        if (position >= text.size())
            return false;

        const char c = text[position];
        if (c == '&')
        {
            if (!skipReference())
                return false;
        }
        else if (c != '<')
        {
            ++position;
        }
        else if (startsWith("<!--"))
        {
            if (!skipPast("-->", 4))
                return false;
        }
        else if (startsWith("<![CDATA["))
        {
            if (!skipPast("]]>", 9))
                return false;
        }
        else if (startsWith("</"))
        {
            // An end tag without its '>' ends every open element at once in JUCE's parser.
            if (!skipPast(">", 2))
                return true;
            --depth;
        }
        else if (startsWith("<?") || startsWith("<!"))
        {
            // A processing instruction inside an element followed by text sends JUCE's parser
            // round the same place for ever.
            return false;
        }
        else if (!scanStartTag())
        {
            return false;
        }
    }
    return true;
}

bool StateXmlScreen::scanStartTag()
{
    ++position; // '<'
    if (!skipName() || ++names > maxNames)
        return false;

    attributeNames.clear();
    for (;;)
    {
        skipWhitespace();
        if (startsWith("/>"))
        {
            position += 2;
            return hasUniqueAttributeNames();
        }
        if (consume('>'))
            return hasUniqueAttributeNames() && ++depth <= maxNestingDepth;

        const auto nameStart = position;
        if (!skipName() || ++names > maxNames)
            return false;
        attributeNames.push_back(propertyName(text.substr(nameStart, position - nameStart)));
        skipWhitespace();
        if (!consume('='))
            return false;
        skipWhitespace();
        if (!skipQuotedValue())
            return false;
    }
}

// JUCE's value trees read the first of two properties of the same name and its XML writer keeps
// the last, so a repeated attribute would restore one value and save another.
bool StateXmlScreen::hasUniqueAttributeNames()
{
    std::sort(attributeNames.begin(), attributeNames.end());
    return std::adjacent_find(attributeNames.begin(), attributeNames.end()) == attributeNames.end();
}

bool StateXmlScreen::skipName()
{
    const auto start = position;
    while (position < text.size() && isNameCharacter(text[position]))
        ++position;
    return position > start;
}

bool StateXmlScreen::skipQuotedValue()
{
    if (position >= text.size() || (text[position] != '"' && text[position] != '\''))
        return false;

    const char quote = text[position++];
    while (position < text.size())
    {
        const char c = text[position];
        if (c == quote)
        {
            ++position;
            return true;
        }
        if (c == '&')
        {
            if (!skipReference())
                return false;
        }
        else
        {
            ++position;
        }
    }
    return false;
}

// The five predefined entities and numeric character references, as JUCE reads them. Any
// other name would be looked up in a DOCTYPE, or become text that JUCE parses again as markup.
bool StateXmlScreen::skipReference()
{
    ++position; // '&'
    for (const std::string_view entity : {"amp;", "quot;", "apos;", "lt;", "gt;"})
    {
        if (startsWithIgnoringCase(entity))
        {
            position += entity.size();
            return true;
        }
    }
    return consume('#') && skipNumericReference();
}

bool StateXmlScreen::skipNumericReference()
{
    const bool hexadecimal = consume('x') || consume('X');
    // JUCE reads at most this many digits; past them it skips characters differently.
    const int maxDigits = hexadecimal ? 8 : 12;
    std::uint64_t codePoint = 0;
    int digits = 0;

    while (position < text.size() && text[position] != ';')
    {
        const int value = digitValue(text[position], hexadecimal);
        if (value < 0 || ++digits > maxDigits)
            return false;
        codePoint = codePoint * (hexadecimal ? 16u : 10u) + static_cast<std::uint64_t>(value);
        if (codePoint > largestCodePoint)
            return false;
        ++position;
    }
    return digits > 0 && consume(';');
}

void StateXmlScreen::skipWhitespace()
{
    while (position < text.size() && isWhitespace(text[position]))
        ++position;
}

bool StateXmlScreen::skipPast(std::string_view terminator, std::size_t searchFrom)
{
    const auto found = text.find(terminator, position + searchFrom);
    if (found == std::string_view::npos)
        return false;
    position = found + terminator.size();
    return true;
}

bool StateXmlScreen::startsWith(std::string_view prefix) const
{
    return text.substr(position, prefix.size()) == prefix;
}

bool StateXmlScreen::startsWithIgnoringCase(std::string_view prefix) const
{
    if (text.size() - position < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (toLowerAscii(text[position + i]) != prefix[i])
            return false;
    return true;
}

bool StateXmlScreen::consume(char expected)
{
    if (position >= text.size() || text[position] != expected)
        return false;
    ++position;
    return true;
}
