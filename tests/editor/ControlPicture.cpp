/*
 * Snapshots a component once and answers pixel questions about it for tests: exact or near colour
 * matches, alpha coverage summed or weighted into a centre, bounds of pixels unlike a background,
 * and whole-picture equality. Each query rescans the stored image, so later changes to the control
 * are never seen.
 */
#include "ControlPicture.h"

#include <cstdlib>

// Scale 1.0 gives one image pixel per component pixel, so test coordinates are the control's own
// local coordinates.
ControlPicture::ControlPicture(juce::Component& control)
    : image(control.createComponentSnapshot(control.getLocalBounds(), true, 1.0f))
{
}

juce::Colour ControlPicture::colourAt(int x, int y) const
{
    return image.getPixelAt(x, y);
}

float ControlPicture::coverageAt(int x, int y) const
{
    return image.getPixelAt(x, y).getFloatAlpha();
}

// Each pixel adds its alpha from 0 to 1, so a 2×2 area of half-covered pixels sums to 2.0.
float ControlPicture::coveredArea(juce::Rectangle<int> area) const
{
    float sum = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += coverageAt(x, y);
    return sum;
}

// Each pixel's centre (x + 0.5) is weighted by its alpha: fully covered pixels at x = 2 and x = 3
// give 3.0. A real centre is never negative, so (-1, -1) marks an area with no coverage.
juce::Point<float> ControlPicture::centreOfCoverage(juce::Rectangle<int> area) const
{
    double sum = 0.0, sumX = 0.0, sumY = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const double coverage = coverageAt(x, y);
            sum += coverage;
            sumX += coverage * (x + 0.5);
            sumY += coverage * (y + 0.5);
        }
    if (sum == 0.0)
        return {-1.0f, -1.0f};
    return {static_cast<float>(sumX / sum), static_cast<float>(sumY / sum)};
}

// An empty result means every pixel equals the background exactly, alpha included.
juce::Rectangle<int> ControlPicture::boundsOfPixelsOtherThan(juce::Colour background) const
{
    juce::Rectangle<int> found;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (colourAt(x, y) != background)
                found = found.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                        : found.getUnion({x, y, 1, 1});
    return found;
}

bool ControlPicture::fills(juce::Rectangle<int> area, juce::Colour colour) const
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourAt(x, y) != colour)
                return false;
    return true;
}

// Only a strictly higher alpha replaces the pick, so ties keep the first pixel in row order.
juce::Colour ControlPicture::mostOpaqueColour(juce::Rectangle<int> area) const
{
    juce::Colour found = juce::Colours::transparentBlack;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourAt(x, y).getAlpha() > found.getAlpha())
                found = colourAt(x, y);
    return found;
}

// Forcing alpha to opaque lets antialiased edges of the right colour pass.
bool ControlPicture::drawsOnlyIn(juce::Colour colour) const
{
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
        {
            const auto pixel = colourAt(x, y);
            if (pixel.getAlpha() != 0 && !nearlyEqual(pixel.withAlpha(1.0f), colour))
                return false;
        }
    return true;
}

// Bounds are checked first so the pixel loop stays inside both images.
bool ControlPicture::sameAs(const ControlPicture& other) const
{
    if (bounds() != other.bounds())
        return false;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (colourAt(x, y) != other.colourAt(x, y))
                return false;
    return true;
}

// Alpha is ignored and each channel may differ by one step, which absorbs rounding.
bool nearlyEqual(juce::Colour a, juce::Colour b)
{
    const auto near = [](juce::uint8 p, juce::uint8 q) { return std::abs(p - q) <= 1; };
    return near(a.getRed(), b.getRed()) && near(a.getGreen(), b.getGreen()) &&
           near(a.getBlue(), b.getBlue());
}
