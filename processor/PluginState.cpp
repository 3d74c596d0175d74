#include "PluginState.h"

#include "StateXmlScreen.h"

#include <cmath>
#include <limits>

namespace
{
const juce::Identifier idKey{"id"};
const juce::Identifier valueKey{"value"};
} // namespace

PluginState::PluginState(juce::AudioProcessorValueTreeState& storeToUse) noexcept
    : store(storeToUse)
{
}

void PluginState::save(juce::MemoryBlock& destData)
{
    if (const auto xml = store.copyState().createXml())
        juce::AudioProcessor::copyXmlToBinary(*xml, destData);
}

void PluginState::restore(const void* data, int sizeInBytes)
{
    const auto xml = readXml(data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName(store.state.getType().toString()))
        return;
    if (!StateXmlScreen::hasSafeBinaryAttributes(*xml))
        return;

    auto tree = juce::ValueTree::fromXml(*xml);
    replaceUnreadableValues(tree);
    store.replaceState(tree);
}

std::unique_ptr<juce::XmlElement> PluginState::readXml(const void* data, int sizeInBytes) const
{
    if (data == nullptr || sizeInBytes <= headerSize)
        return {};
    if (juce::ByteOrder::littleEndianInt(data) != magic)
        return {};

    const auto* bytes = static_cast<const char*>(data);
    const auto declaredLength = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (declaredLength <= 0)
        return {};

    // A length beyond the data is cut to the data present; bytes beyond the length are ignored.
    const int textLength = juce::jmin(sizeInBytes - headerSize, declaredLength);
    const char* text = bytes + headerSize;
    if (!StateXmlScreen::isSafeToParse(text, static_cast<std::size_t>(textLength)))
        return {};
    return juce::parseXML(juce::String::fromUTF8(text, textLength));
}

// The store reads a parameter's "value" as a number and hands it to the parameter's range,
// which passes NaN through and snaps infinities to its ends. A NaN value is treated as absent,
// so the parameter returns to its default; a value beyond the float range is set to the range's
// end in its direction, which is also what is saved again.
void PluginState::replaceUnreadableValues(juce::ValueTree& tree) const
{
    for (auto child : tree)
    {
        const auto* parameter = store.getParameter(child.getProperty(idKey).toString());
        if (parameter == nullptr || !child.hasProperty(valueKey))
            continue;

        const auto value = static_cast<double>(child.getProperty(valueKey));
        if (std::isnan(value))
        {
            // A child may repeat an attribute; the store reads the first one.
            while (child.hasProperty(valueKey))
                child.removeProperty(valueKey, nullptr);
        }
        else if (std::abs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        {
            const auto& range = parameter->getNormalisableRange();
            child.setProperty(valueKey, value > 0.0 ? range.end : range.start, nullptr);
        }
    }
}
