#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A control painted on its own, at its real size, over a transparent background, with ways of
// measuring what it drew. Coverage is a pixel's alpha from 0 to 1, so summed coverage is an
// area in square pixels and a coverage-weighted mean is the centre of what was drawn.
class ControlPicture
{
public:
    explicit ControlPicture(juce::Component& control);

    int width() const { return image.getWidth(); }
    int height() const { return image.getHeight(); }
    juce::Rectangle<int> bounds() const { return image.getBounds(); }

    juce::Colour colourAt(int x, int y) const;
    float coverageAt(int x, int y) const;

    float coveredArea(juce::Rectangle<int> area) const;
    float coveredArea() const { return coveredArea(bounds()); }
    // The coverage-weighted centre of the pixels, each taken at its middle.
    juce::Point<float> centreOfCoverage(juce::Rectangle<int> area) const;
    juce::Point<float> centreOfCoverage() const { return centreOfCoverage(bounds()); }
    // The smallest rectangle holding every pixel drawn in anything but the given colour.
    juce::Rectangle<int> boundsOfPixelsOtherThan(juce::Colour background) const;
    // Whether every pixel of the area is of this colour, opaque.
    bool fills(juce::Rectangle<int> area, juce::Colour colour) const;
    // The colour of the most opaque pixel: what an area is drawn in, free of edge blending.
    juce::Colour mostOpaqueColour(juce::Rectangle<int> area) const;
    // Whether every pixel that has any coverage is of this colour.
    bool drawsOnlyIn(juce::Colour colour) const;

    bool sameAs(const ControlPicture& other) const;

private:
    juce::Image image;
};

// Whether two opaque colours match within a step of rounding in each channel.
bool nearlyEqual(juce::Colour a, juce::Colour b);
