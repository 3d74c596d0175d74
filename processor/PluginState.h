#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's saved state: the parameter store's tree written as JUCE's binary XML (the magic
// "VC2!", the text's length, the XML text on one line and a zero byte), and restored from such
// a blob. A blob that is not one, or whose root is not the store's tree type in any letter
// case, changes nothing; an accepted blob sets the parameters it names and returns the others
// to their defaults, and unknown children are kept and saved again.
class PluginState
{
public:
    explicit PluginState(juce::AudioProcessorValueTreeState& store) noexcept;

    // Replaces the block's contents with the blob.
    void save(juce::MemoryBlock& destData);

    // Restores the parameters from a blob, or does nothing. The parameters' listeners have seen
    // every change when it returns.
    void restore(const void* data, int sizeInBytes);

    static constexpr juce::uint32 magic = 0x21324356;
    static constexpr int headerSize = 8;

private:
    std::unique_ptr<juce::XmlElement> readXml(const void* data, int sizeInBytes) const;
    void replaceUnreadableValues(juce::ValueTree& tree) const;

    juce::AudioProcessorValueTreeState& store;
};
