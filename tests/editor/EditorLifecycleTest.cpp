/*
 * Checks the editor's life from open to close: closing returns every control to the default
 * look-and-feel, reopening builds fresh controls from the parameters' current state, and the skin
 * covers the window at any size. It also tests the free drawSkin function on its own, with the
 * embedded PNG and with bytes that do not decode. LookAndFeelProbe children record the
 * look-and-feel changes that reach their control. Canvases filled with one opaque colour let a
 * count of changed pixels tell whether anything was drawn.
 */
#include "EditorFixture.h"

#include "BinaryData.h"
#include "editor/TBVeyrun3DAutoPannerAudioProcessorEditor.h"

#include <vector>

namespace
{
// Sits inside a control and remembers the look-and-feel it last saw: a control's
// look-and-feel changes reach its children.
class LookAndFeelProbe : public juce::Component
{
public:
    // JUCE passes a control's look-and-feel change down to its children, so the probe sees what
    // its control was switched to.
    void lookAndFeelChanged() override { seen = &getLookAndFeel(); }
    const juce::LookAndFeel* seen = nullptr;
};

// An opaque colour that drawing is unlikely to leave exactly in place; any pixel different from it
// was drawn on.
const juce::Colour untouched{0xff102030};

juce::Image blankCanvas(int width, int height)
{
    juce::Image canvas(juce::Image::ARGB, width, height, true);
    canvas.clear(canvas.getBounds(), untouched);
    return canvas;
}

int countTouchedPixels(const juce::Image& canvas)
{
    int touched = 0;
    for (int y = 0; y < canvas.getHeight(); ++y)
        for (int x = 0; x < canvas.getWidth(); ++x)
            touched += canvas.getPixelAt(x, y) != untouched ? 1 : 0;
    return touched;
}

bool isBlue(juce::Colour colour)
{
    // A margin of 60 between channels keeps blended edge pixels from passing as either colour.
    return colour.getBlue() > colour.getRed() + 60;
}

bool isOrange(juce::Colour colour)
{
    return colour.getRed() > colour.getBlue() + 60;
}
} // namespace

class EditorLifecycleTest : public EditorFixture
{
};

TEST_F(EditorLifecycleTest, ClosingReturnsEveryControlToTheDefaultLookAndFeelFirst)
{
    openEditor();
    std::vector<std::unique_ptr<LookAndFeelProbe>> probes;
    for (size_t index = 0; index < expectedControls().size(); ++index)
    {
        probes.push_back(std::make_unique<LookAndFeelProbe>());
        // addChildComponent adds the probe hidden, so it does not change what the control paints.
        control(index).addChildComponent(*probes.back());
        // Starts from the look-and-feel the probe inherits now, which must not be the default, so
        // a later switch to the default shows up in seen.
        probes.back()->seen = &probes.back()->getLookAndFeel();
        ASSERT_NE(probes.back()->seen, &juce::LookAndFeel::getDefaultLookAndFeel());
    }

    // The vector owns the probes, so they outlive the deleted controls and can still be read here.
    closeEditor();
    for (size_t index = 0; index < probes.size(); ++index)
        EXPECT_EQ(probes[index]->seen, &juce::LookAndFeel::getDefaultLookAndFeel())
            << "child " << index << " (" << expectedControls()[index].parameterID << ")";
}

TEST_F(EditorLifecycleTest, OpensAgainAfterClosingWithFreshControls)
{
    openEditor();
    auto& firstShape = slider("shape");
    // A synchronous notification carries the new value through to the parameter, which is why the
    // reopened editor shows -20.
    firstShape.setValue(-20.0, juce::sendNotificationSync);
    const auto firstPicture = editor->createComponentSnapshot(editor->getLocalBounds());
    closeEditor();

    // Changed while no editor exists, so the next editor must read it from the parameter when it
    // opens.
    setFromHost("rotateSync", 0.0f);
    openEditor();
    EXPECT_EQ(editor->getNumChildComponents(), 40);
    EXPECT_FLOAT_EQ(static_cast<float>(slider("shape").getValue()), -20.0f);
    EXPECT_TRUE(slider("rotateFree").isVisible());
    EXPECT_FALSE(slider("rotateFixed").isVisible());
    EXPECT_EQ(label("shape").getText(), "SHAPE");

    // Each control's look-and-feel lives inside the editor that owns the control.
    const auto* begin = reinterpret_cast<const char*>(editor.get());
    const auto* end = begin + sizeof(TBVeyrun3DAutoPannerAudioProcessorEditor);
    for (size_t index = 0; index < expectedControls().size(); ++index)
    {
        const auto* lookAndFeel = reinterpret_cast<const char*>(&control(index).getLookAndFeel());
        EXPECT_TRUE(lookAndFeel >= begin && lookAndFeel < end) << "child " << index;
    }

    const auto secondPicture = editor->createComponentSnapshot(editor->getLocalBounds());
    EXPECT_EQ(secondPicture.getWidth(), firstPicture.getWidth());
    closeEditor();
    // A further open and close checks that a second cycle also runs.
    openEditor();
    closeEditor();
}

TEST_F(EditorLifecycleTest, PaintsTheSkinOverTheWholeWindow)
{
    openEditor();
    const auto picture = editor->createComponentSnapshot(editor->getLocalBounds(), false);
    // The window's size is 800 by 500.
    ASSERT_EQ(picture.getWidth(), 800);
    ASSERT_EQ(picture.getHeight(), 500);

    // The scaled image's last column and row may blend a trace of what lies beyond it.
    for (const auto corner : {juce::Point<int>{0, 0}, {799, 0}, {0, 499}, {799, 499}})
        EXPECT_GE(picture.getPixelAt(corner.x, corner.y).getAlpha(), 250);
    // The discs under the large rotaries: blue for rotate and shape, orange for space and echo.
    EXPECT_TRUE(isBlue(picture.getPixelAt(105, 150)));
    EXPECT_TRUE(isBlue(picture.getPixelAt(205, 250)));
    EXPECT_TRUE(isOrange(picture.getPixelAt(594, 250)));
    EXPECT_TRUE(isOrange(picture.getPixelAt(694, 150)));

    // Another size stretches the skin to it.
    editor->setSize(1600, 1000);
    const auto stretched = editor->createComponentSnapshot(editor->getLocalBounds(), false);
    EXPECT_TRUE(isBlue(stretched.getPixelAt(210, 300)));
    EXPECT_TRUE(isOrange(stretched.getPixelAt(1388, 300)));
}

TEST(DrawSkin, DrawsTheEmbeddedSkinAcrossTheArea)
{
    auto canvas = blankCanvas(80, 50);
    {
        juce::Graphics g(canvas);
        drawSkin(g, BinaryData::Veyrun_3D_Auto_Panner_Skin_png,
                 static_cast<size_t>(BinaryData::Veyrun_3D_Auto_Panner_Skin_pngSize),
                 canvas.getBounds().toFloat());
    }
    // Every one of the 4000 pixels differs from the starting colour, so the skin covers the whole
    // area.
    EXPECT_EQ(countTouchedPixels(canvas), 80 * 50);
}

TEST(DrawSkin, UndecodableBytesDrawNothing)
{
    const juce::MemoryBlock skin(
        BinaryData::Veyrun_3D_Auto_Panner_Skin_png,
        static_cast<size_t>(BinaryData::Veyrun_3D_Auto_Panner_Skin_pngSize));
    juce::MemoryBlock noise(4096);
    // A fixed seed gives the same noise on every run.
    juce::Random random(7);
    random.fillBitsRandomly(noise.getData(), noise.getSize());
    // A PNG signature followed by noise.
    juce::MemoryBlock badPng(noise);
    // The first 8 bytes are the PNG signature.
    badPng.copyFrom(skin.getData(), 0, 8);
    // A PNG cut off inside its header chunk.
    const juce::MemoryBlock cutHeader(skin.getData(), 20);

    struct Case
    {
        const char* name;
        const juce::MemoryBlock& bytes;
    };
    const juce::MemoryBlock empty(1);
    for (const auto& bytes :
         {Case{"one zero byte", empty}, Case{"noise", noise}, Case{"signature then noise", badPng},
          Case{"header cut short", cutHeader}})
    {
        auto canvas = blankCanvas(80, 50);
        {
            juce::Graphics g(canvas);
            drawSkin(g, bytes.bytes.getData(), bytes.bytes.getSize(), canvas.getBounds().toFloat());
        }
        EXPECT_EQ(countTouchedPixels(canvas), 0) << bytes.name;
    }
}
