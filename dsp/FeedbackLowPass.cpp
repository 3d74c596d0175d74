#include "FeedbackLowPass.h"

#include <algorithm>
#include <cmath>

FeedbackLowPass::FeedbackLowPass() : state(2, 0.0f) {}

void FeedbackLowPass::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    state.assign(spec.numChannels, 0.0f);
}

void FeedbackLowPass::reset()
{
    std::fill(state.begin(), state.end(), 0.0f);
}

void FeedbackLowPass::setCutoffFrequency(float cutoff)
{
    const bool wasDamping = damping;
    damping = filterIsStableAt(cutoff, sampleRate);
    if (!damping)
        return;

    // The state was not run while passing through; starting from silence avoids a step.
    if (!wasDamping)
        reset();
    // A negative frequency has no meaning and would make the filter unstable; the nearest
    // meaningful cutoff is 0.
    gain = gainFor(std::max(0.0f, cutoff), sampleRate);
}

float FeedbackLowPass::gainFor(float cutoff, double sampleRate)
{
    const auto g = static_cast<float>(
        std::tan(juce::MathConstants<double>::pi * static_cast<double>(cutoff) / sampleRate));
    return g / (1.0f + g);
}

bool FeedbackLowPass::filterIsStableAt(float cutoff, double sampleRate)
{
    // Negated so that a NaN cutoff also passes through.
    if (!(static_cast<double>(cutoff) < 0.5 * sampleRate))
        return false;
    if (cutoff <= 0.0f)
        return true;

    // The state recursion has the factor 1 - 2G, inside the unit circle only while G stays
    // below 1, which rounding can break just beneath half the rate.
    return gainFor(cutoff, sampleRate) < 1.0f;
}
