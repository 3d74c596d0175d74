/*
 * Builds all four caption typefaces in the singleton's constructor: the small, medium and sync
 * ones from the regular font data and the large one from the bold. Each static accessor goes
 * through getInstance, which creates the singleton on its first call, and returns a shared pointer
 * to one member.
 */
#include "EmbeddedTypefaces.h"

#include "BinaryData.h"

namespace
{
// BinaryData gives sizes as int, and the JUCE call takes a size_t.
juce::Typeface::Ptr makeTypeface(const char* fontData, int fontDataSize)
{
    return juce::Typeface::createSystemTypefaceFor(fontData, static_cast<size_t>(fontDataSize));
}
} // namespace

// Defines the static instance storage that getInstance and clearSingletonInstance use.
JUCE_IMPLEMENT_SINGLETON(EmbeddedTypefaces)

EmbeddedTypefaces::EmbeddedTypefaces()
    : smallCaptionTypeface(
          makeTypeface(BinaryData::DMSansRegular_ttf, BinaryData::DMSansRegular_ttfSize)),
      mediumCaptionTypeface(
          makeTypeface(BinaryData::DMSansRegular_ttf, BinaryData::DMSansRegular_ttfSize)),
      largeCaptionTypeface(
          makeTypeface(BinaryData::DMSansBold_ttf, BinaryData::DMSansBold_ttfSize)),
      syncCaptionTypeface(
          makeTypeface(BinaryData::DMSansRegular_ttf, BinaryData::DMSansRegular_ttfSize))
{
}

EmbeddedTypefaces::~EmbeddedTypefaces()
{
    // Clears the stored pointer, so a later getInstance builds a fresh instance rather than
    // handing out the deleted one.
    clearSingletonInstance();
}

juce::Typeface::Ptr EmbeddedTypefaces::smallCaption()
{
    return getInstance()->smallCaptionTypeface;
}

juce::Typeface::Ptr EmbeddedTypefaces::mediumCaption()
{
    return getInstance()->mediumCaptionTypeface;
}

juce::Typeface::Ptr EmbeddedTypefaces::largeCaption()
{
    return getInstance()->largeCaptionTypeface;
}

juce::Typeface::Ptr EmbeddedTypefaces::syncCaption()
{
    return getInstance()->syncCaptionTypeface;
}
