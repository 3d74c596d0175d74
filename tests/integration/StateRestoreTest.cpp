#include "HostedRenders.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using HostedRenders::componentState;

const juce::StringArray parameterNames{
    "Rotate Fixed", "Rotate Free", "Rotate Sync", "Shape",    "Space",       "Echo Fixed",
    "Echo Free",    "Echo Sync",   "Gain Color",  "Gain Mix", "Filter Freq", "Filter Mix",
    "Width Pan",    "Width Mix",   "Bend Range",  "Bend Mix", "Slice Time",  "Slice Mix",
    "Input",        "Mix",         "Output"};

// The plug-in's values as its own texts, which show each value as the plug-in snapped it.
juce::StringArray valueTexts(VST3TestHost& host)
{
    juce::StringArray texts;
    for (const auto& name : parameterNames)
        texts.add(host.parameter(name)->getCurrentValueAsText());
    return texts;
}

std::string bytesAt(const juce::MemoryBlock& block, size_t offset, size_t size)
{
    if (offset + size > block.getSize())
        return {};
    return std::string(static_cast<const char*>(block.getData()) + offset, size);
}
} // namespace

// The VST3 client appends its own private data to the plug-in's blob when saving and strips it
// again before restoring; a project saved in one instance restores exactly in a fresh one.
TEST(StateRestoreTest, AllParametersSurviveASaveAndARestoreInAFreshInstance)
{
    VST3TestHost saving;
    // Values away from every default: the starts of half the ranges, inner steps of the others.
    for (int i = 0; i < parameterNames.size(); ++i)
        saving.setParameter(parameterNames[i], i % 2 == 0 ? 0.0f : 0.3f + 0.01f * float(i));
    const auto savedTexts = valueTexts(saving);
    const auto hostBlob = saving.saveState();

    const auto stream = componentState(hostBlob);
    const std::string privateDataTag = "JUCEPrivateData";
    ASSERT_GT(stream.getSize(), 8u + privateDataTag.size());
    EXPECT_EQ(bytesAt(stream, 0, 4), "VC2!");
    EXPECT_EQ(bytesAt(stream, stream.getSize() - privateDataTag.size(), privateDataTag.size()),
              privateDataTag);

    VST3TestHost restoring;
    const auto defaultTexts = valueTexts(restoring);
    restoring.restoreState(hostBlob);
    const auto restoredTexts = valueTexts(restoring);

    for (int i = 0; i < parameterNames.size(); ++i)
    {
        EXPECT_NE(savedTexts[i], defaultTexts[i]) << parameterNames[i];
        EXPECT_EQ(restoredTexts[i], savedTexts[i]) << parameterNames[i];
    }
    // The raw values themselves: the restored instance saves the same bytes.
    EXPECT_TRUE(componentState(restoring.saveState()) == stream);
}
