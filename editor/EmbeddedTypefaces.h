#pragma once

#include <juce_graphics/juce_graphics.h>

// The DM Sans typefaces of the editor's captions, made from the font data compiled into the
// plug-in. Turning font data into a typeface is costly, so each is made once, on first use,
// and shared by every editor until JUCE shuts down as the module unloads. They are released
// then rather than at static destruction: by that time JUCE's leak checks have already run and
// would report every glyph the typefaces still cache.
class EmbeddedTypefaces : private juce::DeletedAtShutdown
{
public:
    static juce::Typeface::Ptr smallCaption();
    static juce::Typeface::Ptr mediumCaption();
    static juce::Typeface::Ptr largeCaption();
    static juce::Typeface::Ptr syncCaption();

    ~EmbeddedTypefaces() override;

    JUCE_DECLARE_SINGLETON(EmbeddedTypefaces, false)

private:
    EmbeddedTypefaces();

    // One typeface for each caption size, as each font keeps its own glyph cache.
    const juce::Typeface::Ptr smallCaptionTypeface, mediumCaptionTypeface, largeCaptionTypeface,
        syncCaptionTypeface;
};
