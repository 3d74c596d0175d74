#include "FeedbackLowPass.h"

FeedbackLowPass::FeedbackLowPass()
{
    filter.setType(juce::dsp::FirstOrderTPTFilterType::lowpass);
}

void FeedbackLowPass::prepare(const juce::dsp::ProcessSpec& spec)
{
    filter.prepare(spec);
    filter.setType(juce::dsp::FirstOrderTPTFilterType::lowpass);
    sampleRate = spec.sampleRate;
}

void FeedbackLowPass::reset()
{
    filter.reset();
}

void FeedbackLowPass::setCutoffFrequency(float cutoff)
{
    const bool wasDamping = damping;
    damping = filterIsStableAt(cutoff, sampleRate);
    if (!damping)
        return;

    // The state was not run while passing through; starting from silence avoids a step.
    if (!wasDamping)
        filter.reset();
    // A negative frequency has no meaning and would make the filter unstable; the nearest
    // meaningful cutoff is 0.
    filter.setCutoffFrequency(juce::jmax(0.0f, cutoff));
}

bool FeedbackLowPass::filterIsStableAt(float cutoff, double sampleRate)
{
    // Negated so that a NaN cutoff also passes through.
    if (!(static_cast<double>(cutoff) < 0.5 * sampleRate))
        return false;
    if (cutoff <= 0.0f)
        return true;

    // The gain the filter derives from its cutoff: its state recursion has the factor 1 - 2G,
    // inside the unit circle only while G stays below 1, which rounding can break just
    // beneath half the rate.
    const auto g = static_cast<float>(
        std::tan(juce::MathConstants<double>::pi * static_cast<double>(cutoff) / sampleRate));
    return g / (1.0f + g) < 1.0f;
}
