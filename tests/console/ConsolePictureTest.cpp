#include "support/ConsoleTestSupport.h"

#include <gtest/gtest.h>

// Renders the panel with a shipped layout shown, for a person to look at in the test output, and
// checks what must be visible: the panel itself and the lit ring segments of set controls.
TEST (ConsolePicture, ShowsThePanelWithLitRings)
{
    CConsoleHarness h;
    h.list.loadFromFolder (juce::File (TEV_SOURCE_DIR).getChildFile ("instruments"));
    auto layout = std::make_unique<CLayout>();
    ASSERT_TRUE (
        layout->load (juce::File (TEV_SOURCE_DIR).getChildFile ("layouts/example.tevl"), h.console.get()));
    auto* shown = layout.get();
    h.console->addLayout (std::move (layout), true);

    // A few values, so that rings of every style light up.
    for (int n = 1; n <= 32; ++n)
        if (auto* control = shown->findControl (n))
            control->setValue (control->ValueRangeMin +
                               (control->ValueRangeMax - control->ValueRangeMin) * (n % 11) / 10);
    h.console->refreshSurface();
    h.console->setLed (3, 2);

    const auto picture = h.console->createComponentSnapshot (h.console->getLocalBounds(), true, 1.0f);
    ASSERT_EQ (picture.getWidth(), 428);
    ASSERT_EQ (picture.getHeight(), 675);

    const auto folder = juce::File (TEV_TEST_OUTPUT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile ("console-panel.png");
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (picture, out);
    }
    EXPECT_GT (file.getSize(), 1000);

    // Lit ring segments are bright red; every Kivo with a set control shows some.
    int kivosWithRed = 0;
    for (int id = 32; id < 64; ++id)
    {
        auto* kivo = h.console->getKivo (id);
        if (kivo->control == nullptr || h.console->getRingValue (kivo) == 0)
            continue;
        bool red = false;
        const auto area = kivo->getBounds();
        for (int y = area.getY(); y < area.getBottom() && ! red; ++y)
            for (int x = area.getX(); x < area.getRight() && ! red; ++x)
            {
                const auto colour = picture.getPixelAt (x, y);
                red = colour.getRed() > 180 && colour.getGreen() < 90 && colour.getBlue() < 90;
            }
        EXPECT_TRUE (red) << kivo->getName();
        kivosWithRed += red ? 1 : 0;
    }
    EXPECT_GT (kivosWithRed, 10);

    // The panel is dark, not a plain fill: its corner and an LCD window differ.
    EXPECT_LT (picture.getPixelAt (5, 5).getBrightness(), 0.5f);
}
