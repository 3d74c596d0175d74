#pragma once

#include <juce_core/juce_core.h>

// The IDs and host-visible names of the plug-in's 21 parameters, shared by the processor and
// the editor. The order of declaration is the host's parameter order.
namespace ParameterIDs
{
extern const juce::String rotateFixed, rotateFree, rotateSync, shape, space, echoFixed, echoFree,
    echoSync, gainColor, gainMix, filterFreq, filterMix, widthPan, widthMix, bendRange, bendMix,
    sliceTime, sliceMix, input, mix, output;
} // namespace ParameterIDs

namespace ParameterNames
{
extern const juce::String rotateFixed, rotateFree, rotateSync, shape, space, echoFixed, echoFree,
    echoSync, gainColor, gainMix, filterFreq, filterMix, widthPan, widthMix, bendRange, bendMix,
    sliceTime, sliceMix, input, mix, output;
} // namespace ParameterNames
