#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string_view>
#include <vector>

// Screens the XML text of a restored state before JUCE's parser and value trees see it.
//
// JUCE's XML parser descends recursively (a few hundred thousand nested elements overflow the
// stack), pools every tag and attribute name in one sorted array (many distinct names take
// quadratic time), never returns from a processing instruction followed by text inside an
// element, and expands the entities of a DOCTYPE without a bound. ValueTree::fromXml allocates
// whatever size a "base64:" attribute announces, and throws when it is negative.
//
// Our own state is a few hundred bytes of plain elements and quoted attributes, two levels
// deep, in pure ASCII, with no attribute named twice in an element. The screen accepts that form
// with generous limits and refuses anything it cannot follow exactly as JUCE's parser would, so
// that its depth count is JUCE's.
class StateXmlScreen
{
public:
    static constexpr int maxNestingDepth = 64;
    static constexpr int maxNames = 4096; // tag and attribute names, counted with repeats
    static constexpr std::size_t maxTextBytes = std::size_t{1} << 20;

    // True when the text (UTF-8, ending at its first zero byte or after numBytes) may be handed
    // to juce::parseXML.
    static bool isSafeToParse(const char* text, std::size_t numBytes);

    // True when every "base64:" attribute in the tree announces a size its own text could
    // hold, so that ValueTree::fromXml allocates no more than the text's size.
    static bool hasSafeBinaryAttributes(const juce::XmlElement& element);

private:
    StateXmlScreen(const char* text, std::size_t numBytes);

    bool scanDocument();
    bool isValidUtf8() const;
    bool skipMarkupBeforeRoot();
    bool scanElements();
    bool scanStartTag();
    bool hasUniqueAttributeNames();
    bool skipName();
    bool skipQuotedValue();
    bool skipReference();
    bool skipNumericReference();
    void skipWhitespace();
    bool skipPast(std::string_view terminator, std::size_t searchFrom);
    bool startsWith(std::string_view prefix) const;
    bool startsWithIgnoringCase(std::string_view prefix) const;
    bool consume(char expected);

    std::string_view text;
    std::size_t position = 0;
    int depth = 0;
    int names = 0;
    std::vector<std::string_view> attributeNames;
};
