/*
 * Defines the string objects declared in ParameterConstants.h: 21 parameter IDs and 21
 * host-visible names. juce::String has no constant initialisation, so these objects are built
 * during dynamic initialisation. The table in ValueText.cpp keeps references to the ID objects and
 * binds to them on its first call. findParameterText matches IDs by string equality, so changing
 * an ID's text changes which row it finds.
 */
#include "ParameterConstants.h"

namespace ParameterIDs
{
const juce::String rotateFixed{"rotateFixed"};
const juce::String rotateFree{"rotateFree"};
// rotateSync and echoSync have no slider row, so findParameterText gives nullptr for them.
const juce::String rotateSync{"rotateSync"};
const juce::String shape{"shape"};
const juce::String space{"space"};
const juce::String echoFixed{"echoFixed"};
const juce::String echoFree{"echoFree"};
const juce::String echoSync{"echoSync"};
const juce::String gainColor{"gainColor"};
const juce::String gainMix{"gainMix"};
const juce::String filterFreq{"filterFreq"};
const juce::String filterMix{"filterMix"};
const juce::String widthPan{"widthPan"};
const juce::String widthMix{"widthMix"};
const juce::String bendRange{"bendRange"};
const juce::String bendMix{"bendMix"};
const juce::String sliceTime{"sliceTime"};
const juce::String sliceMix{"sliceMix"};
const juce::String input{"input"};
const juce::String mix{"mix"};
const juce::String output{"output"};
} // namespace ParameterIDs

namespace ParameterNames
{
// These names differ from the short label captions in ValueText.cpp, which are kept separately
// there.
const juce::String rotateFixed{"Rotate Fixed"};
const juce::String rotateFree{"Rotate Free"};
const juce::String rotateSync{"Rotate Sync"};
const juce::String shape{"Shape"};
const juce::String space{"Space"};
const juce::String echoFixed{"Echo Fixed"};
const juce::String echoFree{"Echo Free"};
const juce::String echoSync{"Echo Sync"};
const juce::String gainColor{"Gain Color"};
const juce::String gainMix{"Gain Mix"};
const juce::String filterFreq{"Filter Freq"};
const juce::String filterMix{"Filter Mix"};
const juce::String widthPan{"Width Pan"};
const juce::String widthMix{"Width Mix"};
const juce::String bendRange{"Bend Range"};
const juce::String bendMix{"Bend Mix"};
const juce::String sliceTime{"Slice Time"};
const juce::String sliceMix{"Slice Mix"};
const juce::String input{"Input"};
const juce::String mix{"Mix"};
const juce::String output{"Output"};
} // namespace ParameterNames
