/*
 * Tests the processor's saved state as a blob: a four-byte magic, a 32-bit length of the XML text,
 * the text itself and a trailing zero byte. The helpers build such blobs from raw text, drive the
 * processor's save and restore calls, and read the results back as bytes, XML text, child IDs or
 * raw parameter values. Each test moves the fixture's processor, restores a crafted blob, and
 * compares what it then holds and saves against a fresh instance's defaults or a snapshot taken
 * before the restore. A rejected blob must leave both the values and the saved bytes exactly as
 * they were.
 */
#include "processor/PluginState.h"
#include "processor/StateXmlScreen.h"
#include "processor/TBVeyrun3DAutoPannerAudioProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The 21 parameter IDs in code-point order, the order of a new instance's saved children, with
// the text of each default value as JUCE's XML writer produces it.
const std::vector<std::pair<std::string, std::string>> defaultsInIdOrder{
    {"bendMix", "0.0"},      {"bendRange", "50.0"},    {"echoFixed", "10.0"},
    {"echoFree", "200.0"},   {"echoSync", "1.0"},      {"filterFreq", "800.0"},
    {"filterMix", "0.0"},    {"gainColor", "100.0"},   {"gainMix", "0.0"},
    {"input", "0.0"},        {"mix", "100.0"},         {"output", "0.0"},
    {"rotateFixed", "18.0"}, {"rotateFree", "1200.0"}, {"rotateSync", "1.0"},
    {"shape", "60.0"},       {"sliceMix", "0.0"},      {"sliceTime", "50.0"},
    {"space", "70.0"},       {"widthMix", "0.0"},      {"widthPan", "0.0"}};

// Ends in a space rather than a newline, because the expected texts join it directly to the root
// element.
std::string xmlHeader()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?> )";
}

// Writes the header fields exactly as given, so a test can pair a real magic with a length that
// disagrees with the text. The length counts text bytes only and leaves out the zero byte written
// after the text.
juce::MemoryBlock blobWithHeader(juce::uint32 magic, juce::uint32 length, const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt(static_cast<int>(magic));
    out.writeInt(static_cast<int>(length));
    out.write(text.data(), text.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

// A blob as JUCE's writer lays it out around any text.
juce::MemoryBlock blobFromText(const std::string& text)
{
    // The length field is the text size: a 10-byte text gives a length of 10 and a blob of 4 + 4 +
    // 10 + 1 = 19 bytes.
    return blobWithHeader(PluginState::magic, static_cast<juce::uint32>(text.size()), text);
}

std::string repeat(const std::string& piece, int count)
{
    std::string result;
    result.reserve(piece.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        result += piece;
    return result;
}

// Elements nested `depth` deep inside the root, the innermost one empty.
std::string nestedUnknownChildren(int depth)
{
    // Depth counts the root, so the text holds depth - 1 unknown elements; depth 3 gives
    // <PARAMETERS><N><N></N></N></PARAMETERS>.
    return "<PARAMETERS>" + repeat("<N>", depth - 1) + repeat("</N>", depth - 1) + "</PARAMETERS>";
}
} // namespace

class PluginStateTest : public ::testing::Test
{
protected:
    juce::AudioProcessorValueTreeState& store() { return processor.getValueTreeState(); }

    float rawValue(const std::string& id)
    {
        // Reads the value the state keeps in the parameter's own unit, not the normalised 0 to 1
        // value.
        return store().getRawParameterValue(juce::String(id))->load();
    }

    std::map<std::string, float> allValues()
    {
        std::map<std::string, float> values;
        // Visits every ID in the defaults table, so comparing two maps catches a change in any of
        // the 21 parameters.
        for (const auto& [id, text] : defaultsInIdOrder)
            values[id] = rawValue(id);
        return values;
    }

    void setRawValue(const std::string& id, float value)
    {
        auto* parameter = store().getParameter(juce::String(id));
        // Converts the unit value to its normalised form and uses the notifying setter, so the
        // state's listeners see the change.
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    // Moves a few parameters away from their defaults, so that a restore that returns them to
    // their defaults can be told from one that leaves them alone.
    void moveAwayFromDefaults()
    {
        setRawValue("mix", 30.0f);
        setRawValue("rotateFree", 700.0f);
        setRawValue("input", -3.0f);
        setRawValue("widthPan", 25.5f);
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation(block);
        return block;
    }

    // The next save's bytes, in a form that test failures print readably.
    std::string savedBytes()
    {
        const auto blob = save();
        // Keeps the header and the trailing zero byte, so a difference in either one also fails
        // the comparison.
        return std::string(static_cast<const char*>(blob.getData()), blob.getSize());
    }

    void restore(const juce::MemoryBlock& blob)
    {
        processor.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
    }

    void restoreText(const std::string& text) { restore(blobFromText(text)); }

    // The XML text of the next save.
    std::string savedText()
    {
        const auto blob = save();
        // Skips the header and drops the trailing zero byte, leaving only the XML text.
        return std::string(static_cast<const char*>(blob.getData()) + PluginState::headerSize,
                           blob.getSize() - PluginState::headerSize - 1);
    }

    std::vector<std::string> savedChildIds()
    {
        const auto xml = juce::parseXML(juce::String(savedText()));
        std::vector<std::string> ids;
        // Collects each root child's id attribute in document order; a child without one yields an
        // empty string.
        for (const auto* child : xml->getChildIterator())
            ids.push_back(child->getStringAttribute("id").toStdString());
        return ids;
    }

    void expectDefaultsExcept(const std::map<std::string, float>& expected)
    {
        // A separate default-constructed processor supplies each default, so the check does not
        // rely on the table's text values.
        TBVeyrun3DAutoPannerAudioProcessor fresh;
        for (const auto& [id, text] : defaultsInIdOrder)
        {
            const auto found = expected.find(id);
            const float want = found != expected.end()
                                   ? found->second
                                   : fresh.getValueTreeState().getRawParameterValue(id)->load();
            EXPECT_FLOAT_EQ(rawValue(id), want) << id;
        }
    }

    TBVeyrun3DAutoPannerAudioProcessor processor;
};

TEST_F(PluginStateTest, NewInstanceBlobIsJuceBinaryXmlOfTheDefaultsInIdOrder)
{
    const auto blob = save();
    const auto* bytes = static_cast<const unsigned char*>(blob.getData());
    // A size above 9 leaves at least one text byte after the 4-byte magic, the 4-byte length and
    // the trailing zero checked below.
    ASSERT_GT(blob.getSize(), 9u);

    // The magic is checked as four ASCII bytes and the length as a little-endian field equal to
    // the text size, which is the total size minus those 9 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), "VC2!");
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), blob.getSize() - 9);
    EXPECT_EQ(bytes[blob.getSize() - 1], 0);

    std::string expected = xmlHeader() + "<PARAMETERS>";
    for (const auto& [id, value] : defaultsInIdOrder)
        expected += "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
    expected += "</PARAMETERS>";
    EXPECT_EQ(savedText(), expected);
}

TEST_F(PluginStateTest, RestoringOneParameterReturnsTheOthersToDefaultsAndSavesItFirst)
{
    moveAwayFromDefaults();

    // The text names only mix, yet every other parameter must go back to its default rather than
    // keep the values set above.
    restoreText(R"(<PARAMETERS><PARAM id="mix" value="50"/></PARAMETERS>)");

    expectDefaultsExcept({{"mix", 50.0f}});
    // The listeners have refreshed the engine before the call returned.
    EXPECT_FLOAT_EQ(processor.getEffectEngine().mix, 50.0f);
    EXPECT_FLOAT_EQ(processor.getEffectEngine().rotateFree, 1200.0f);

    // The saved order lists the children of the restored text first, then the remaining parameters
    // in ID order, so mix moves to the front.
    std::vector<std::string> expectedOrder{"mix"};
    for (const auto& [id, value] : defaultsInIdOrder)
        if (id != "mix")
            expectedOrder.push_back(id);
    EXPECT_EQ(savedChildIds(), expectedOrder);
}

TEST_F(PluginStateTest, ChildWithoutValueReturnsItsParameterToTheDefault)
{
    setRawValue("mix", 30.0f);

    // A child with no value attribute still counts, and it resets mix from 30 to its default of
    // 100.
    restoreText(R"(<PARAMETERS><PARAM id="mix"/></PARAMETERS>)");

    EXPECT_FLOAT_EQ(rawValue("mix"), 100.0f);
}

TEST_F(PluginStateTest, RestoredValuesAreSnappedAndClampedByTheirRanges)
{
    const struct
    {
        std::string id, text;
        float expected;
    } cases[] = {{"sliceTime", "37.6", 38.0f}, {"input", "99", 12.0f}};

    // sliceTime 37.6 is expected to snap to 38, and input 99 dB is expected to clamp to the top of
    // its range, 12.
    for (const auto& c : cases)
    {
        restoreText(R"(<PARAMETERS><PARAM id=")" + c.id + R"(" value=")" + c.text +
                    R"("/></PARAMETERS>)");
        EXPECT_FLOAT_EQ(rawValue(c.id), c.expected) << c.id << " " << c.text;
    }
}

TEST_F(PluginStateTest, UnknownChildIsKeptAndSavedAgain)
{
    // tempo is not one of the 21 IDs, so no parameter changes; the child is still kept and saved
    // first with its attribute text unchanged.
    restoreText(R"(<PARAMETERS><PARAM id="tempo" value="1"/></PARAMETERS>)");

    expectDefaultsExcept({});
    EXPECT_EQ(savedChildIds().front(), "tempo");
    EXPECT_NE(savedText().find(R"(<PARAM id="tempo" value="1"/>)"), std::string::npos);
}

TEST_F(PluginStateTest, LowerCaseRootIsAcceptedAndKept)
{
    restoreText(R"(<parameters><PARAM id="mix" value="50"/></parameters>)");

    EXPECT_FLOAT_EQ(rawValue("mix"), 50.0f);
    // rfind from position 0 checks that the saved text starts with the lower-case root, so the
    // root's name is kept as it was restored.
    EXPECT_EQ(savedText().rfind(xmlHeader() + "<parameters>", 0), 0u);
}

TEST_F(PluginStateTest, RejectedBlobsChangeNothing)
{
    moveAwayFromDefaults();
    const auto before = savedBytes();
    const auto valuesBefore = allValues();

    const std::string valid = R"(<PARAMETERS><PARAM id="mix" value="50"/></PARAMETERS>)";
    const auto validBlob = blobFromText(valid);
    // Each case breaks one check: the blob's size, its magic, its length field (zero, top bit set,
    // or all bits set), the text being XML, the length covering the whole text, or the root's
    // name. The header-only case keeps just the first 8 bytes of a valid blob.
    const struct
    {
        const char* name;
        juce::MemoryBlock blob;
    } cases[] = {
        {"empty", {}},
        {"header only", juce::MemoryBlock(validBlob.getData(), 8)},
        {"other magic", blobWithHeader(0x21324357, static_cast<juce::uint32>(valid.size()), valid)},
        {"zero length", blobWithHeader(PluginState::magic, 0, valid)},
        {"negative length", blobWithHeader(PluginState::magic, 0x80000000, valid)},
        {"length -1", blobWithHeader(PluginState::magic, 0xFFFFFFFF, valid)},
        {"not XML", blobFromText("mix = 50")},
        {"cut inside the XML", blobWithHeader(PluginState::magic, 30, valid)},
        {"other root", blobFromText(R"(<STATE><PARAM id="mix" value="50"/></STATE>)")},
    };

    for (const auto& c : cases)
    {
        restore(c.blob);
        // After each case both the values and the whole saved blob must match the snapshot, so a
        // partly applied restore fails.
        EXPECT_EQ(allValues(), valuesBefore) << c.name;
        EXPECT_EQ(savedBytes(), before) << c.name;
    }
}

TEST_F(PluginStateTest, NonFiniteValuesNeverReachTheParameters)
{
    // NaN in either spelling is expected to leave input at its default of 0. Infinities, and
    // magnitudes beyond float range, are expected to land at the range ends, +12 and -12.
    const struct
    {
        std::string text;
        float expectedInput;
    } cases[] = {{"nan", 0.0f},    {"-NaN", 0.0f},  {"inf", 12.0f},
                 {"-inf", -12.0f}, {"1e39", 12.0f}, {"-1e300", -12.0f}};

    for (const auto& c : cases)
    {
        // Resetting to -3 before each case makes an ignored restore distinguishable from one that
        // writes the default 0.
        setRawValue("input", -3.0f);
        restoreText(R"(<PARAMETERS><PARAM id="input" value=")" + c.text + R"("/></PARAMETERS>)");

        EXPECT_FLOAT_EQ(rawValue("input"), c.expectedInput) << c.text;
        EXPECT_FLOAT_EQ(processor.getEffectEngine().input, c.expectedInput) << c.text;
        // Searching the saved text for nan and inf checks that no non-finite value is written
        // back.
        EXPECT_EQ(savedText().find("nan"), std::string::npos) << c.text;
        EXPECT_EQ(savedText().find("inf"), std::string::npos) << c.text;
    }
}

TEST_F(PluginStateTest, NestingUpToTheBoundIsKept)
{
    // A text exactly at the screen's depth bound must be accepted, with its unknown elements kept.
    restoreText(nestedUnknownChildren(StateXmlScreen::maxNestingDepth));

    expectDefaultsExcept({});
    // JUCE's writer closes the empty innermost element as <N/>, so the expected run is depth - 2
    // open tags followed by it.
    EXPECT_NE(savedText().find(repeat("<N>", StateXmlScreen::maxNestingDepth - 2) + "<N/>"),
              std::string::npos);
}

// Texts that would crash JUCE's parser or the value tree, hang the parser, blow up memory, or
// restore one value and save another are refused before they are parsed, and change nothing.
TEST_F(PluginStateTest, HostileTextsAreRefusedAndChangeNothing)
{
    moveAwayFromDefaults();
    const auto before = savedBytes();
    const auto valuesBefore = allValues();
    const std::string mixChild = R"(<PARAM id="mix" value="50"/>)";

    // Apart from the nesting cases, each text also carries a mix value, so a text that got through
    // would show up as a changed mix.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"nested one level beyond the bound",
         nestedUnknownChildren(StateXmlScreen::maxNestingDepth + 1)},
        {"nested 100000 deep", nestedUnknownChildren(100000)},
        {"nested 300000 deep, never closed", "<PARAMETERS>" + repeat("<N>", 300000)},
        {"processing instruction before text",
         "<PARAMETERS>" + mixChild + "<?x?>text</PARAMETERS>"},
        {"entity declared in a DOCTYPE",
         R"(<!DOCTYPE PARAMETERS [<!ENTITY e "x&e;">]><PARAMETERS><PARAM id="mix" value="&e;"/></PARAMETERS>)"},
        {"character cut short at the end", "<PARAMETERS>" + mixChild + "</PARAMETERS>\xF1"},
        {"character cut short inside a value",
         "<PARAMETERS><PARAM id=\"mix\" value=\"50\xF1\"/></PARAMETERS>"},
        {"attribute named twice",
         R"(<PARAMETERS><PARAM id="mix" value="50" value="60"/></PARAMETERS>)"},
        {"negative binary size",
         R"(<PARAMETERS><PARAM id="mix" value="50" base64:data="-1.AAAA"/></PARAMETERS>)"},
        {"binary size beyond the text",
         R"(<PARAMETERS><PARAM id="mix" value="50" base64:data="2000000000.AAAA"/></PARAMETERS>)"},
        {"too many names",
         "<PARAMETERS>" + mixChild + repeat("<N/>", StateXmlScreen::maxNames) + "</PARAMETERS>"},
        {"text beyond the size bound", "<PARAMETERS>" + mixChild + "<N a=\"" +
                                           std::string(StateXmlScreen::maxTextBytes, 'x') +
                                           "\"/></PARAMETERS>"},
    };

    for (const auto& c : cases)
    {
        restoreText(c.text);
        EXPECT_EQ(allValues(), valuesBefore) << c.name;
        EXPECT_TRUE(savedBytes() == before) << c.name;
    }
}

TEST_F(PluginStateTest, ScreenAcceptsWhatOurOwnWriterProduces)
{
    // The text mixes escaped characters, a non-ASCII letter, a numeric character reference, a
    // base64 data attribute, CDATA and a comment.
    restoreText(
        R"(<PARAMETERS><PARAM id="tempo" note="a &amp; b &lt;c&gt; &quot;d&quot; é &#128512;"/>)"
        R"(<EXTRA base64:data="3.AAAA"><![CDATA[x]]><!-- note --></EXTRA></PARAMETERS>)");
    const auto first = savedText();

    ASSERT_NE(first.find("tempo"), std::string::npos);
    ASSERT_NE(first.find("EXTRA"), std::string::npos);
    // Restoring the saved text and saving again must give the same text, so the writer's output
    // for this input passes the screen and reaches a fixed point.
    restore(blobFromText(first));
    EXPECT_EQ(savedText(), first);
}
