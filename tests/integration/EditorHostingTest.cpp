#include "TolerantXErrors.h"
#include "VST3TestHost.h"

#include <gtest/gtest.h>

namespace
{
void letTheWindowSettle()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
}
} // namespace

// The plug-in's own window, opened and closed twice the way a DAW does: the host window embeds
// the plug-in's view, which builds the editor, and closing it deletes the editor again.
TEST(EditorHosting, OpensAndClosesItsWindowTwice)
{
    ASSERT_NE(juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << "needs a display: run under xvfb-run -a";
    tolerateXErrors();
    VST3TestHost host;
    auto& plugin = host.plugin();
    ASSERT_TRUE(plugin.hasEditor());

    for (int opening = 1; opening <= 2; ++opening)
    {
        SCOPED_TRACE("opening " + std::to_string(opening));
        std::unique_ptr<juce::AudioProcessorEditor> window(plugin.createEditorIfNeeded());
        ASSERT_NE(window, nullptr);
        window->addToDesktop(0);
        window->setVisible(true);
        letTheWindowSettle();

        EXPECT_EQ(window->getWidth(), 800);
        EXPECT_EQ(window->getHeight(), 500);
        EXPECT_EQ(plugin.getActiveEditor(), window.get());

        plugin.editorBeingDeleted(window.get());
        window.reset();
        letTheWindowSettle();
        EXPECT_EQ(plugin.getActiveEditor(), nullptr);
    }
}
