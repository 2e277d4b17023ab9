/*
 * Checks the zoom choice on the surface page: which steps a screen allows, which one is shown, and
 * when OK changes the scale. The fixture swaps in a screen of known size and scale, then choose
 * opens the settings and runs a script on the combo box. Two values are told apart throughout: the
 * console's stored percentage, where 0 stands for the desktop default, and the zoom in use.
 */
#include "app/ZoomControl.h"
#include "platform/ScreenInfo.h"
#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct CZoomItem
{
    juce::String text;
    bool enabled;

    // Needed to compare whole vectors of items with EXPECT_EQ.
    bool operator== (const CZoomItem& other) const { return text == other.text && enabled == other.enabled; }
};

// GoogleTest finds this by its name and the argument's type and uses it in failure messages, which
// then show readable items and not raw bytes.
void PrintTo (const CZoomItem& item, std::ostream* os)
{
    *os << item.text << (item.enabled ? "" : " (disabled)");
}

std::vector<CZoomItem> itemsOf (const juce::ComboBox& combo)
{
    std::vector<CZoomItem> items;
    // Texts are read by index, but isItemEnabled takes an item id, hence the extra lookup.
    for (int i = 0; i < combo.getNumItems(); ++i)
        items.push_back ({ combo.getItemText (i), combo.isItemEnabled (combo.getItemId (i)) });
    return items;
}

// The harness's main component with a screen of a given size, and JUCE's global scale, which the
// zoom sets for the whole desktop, back at 1 afterwards.
struct ZoomSettingFixture : public ::testing::Test
{
    ~ZoomSettingFixture() override { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }

    void useScreen (juce::Rectangle<int> area, double scale)
    {
        // The old override has to go before the screen it refers to is replaced, and the new one
        // is set only when its screen exists.
        screenOverride.reset();
        screen = std::make_unique<CFixedScreenInfo> (area, scale);
        screenOverride = std::make_unique<ScopedScreenInfo> (*screen);
    }

    // Opens the settings, runs the script on the zoom combo box and presses OK (or Cancel).
    void choose (std::function<void (juce::ComboBox&)> script, bool ok = true)
    {
        h.runSettings (
            [&] (CSettingsWindow& window)
            {
                auto* combo = CSettingsHarness::tevPage (window).getZoomCombo();
                // ASSERT_NE returns from the function it stands in, which must be void. Here that
                // ends the script and not the test.
                ASSERT_NE (combo, nullptr);
                script (*combo);
                if (ok)
                    CSettingsHarness::ok (window);
                else
                    CSettingsHarness::cancel (window);
            });
    }

    // Members are destroyed in reverse order: the harness first, then the override, then the
    // screen it refers to.
    std::unique_ptr<CFixedScreenInfo> screen;
    std::unique_ptr<ScopedScreenInfo> screenOverride;
    CSettingsHarness h;
};
} // namespace

TEST_F (ZoomSettingFixture, OffersTheDesktopDefaultAndTheStepsThatFit)
{
    // By width, the second screen has 1280 x 2 = 2560 pixels, and 200 % needs 872 x 2 = 1744, so
    // every step is enabled. The third has 1024, less than the 1090 needed at 125 %.
    const struct
    {
        juce::Rectangle<int> area;
        double scale;
        std::vector<CZoomItem> items;
    } cases[] = {
        // In edit mode the window is 872 units wide: 1090 pixels at 125 %, 1308 at 150 %.
        { { 1280, 1024 },
          1.0,
          { { "Desktop default (100 %)", true },
            { "100 %", true },
            { "125 %", true },
            { "150 %", false },
            { "200 %", false } } },
        { { 1280, 720 },
          2.0,
          { { "Desktop default (200 %)", true },
            { "100 %", true },
            { "125 %", true },
            { "150 %", true },
            { "200 %", true } } },
        // Even where nothing larger fits, 100 % can always be chosen.
        { { 1024, 768 },
          1.0,
          { { "Desktop default (100 %)", true },
            { "100 %", true },
            { "125 %", false },
            { "150 %", false },
            { "200 %", false } } },
    };
    for (const auto& c : cases)
    {
        useScreen (c.area, c.scale);
        choose ([&] (juce::ComboBox& combo) { EXPECT_EQ (itemsOf (combo), c.items) << c.area.toString(); },
                false);
    }
}

TEST_F (ZoomSettingFixture, ShowsTheChoiceAndOkAppliesOnlyAChange)
{
    // Wide enough for 200 %, so no step is disabled, and at scale 1 the desktop default equals 100
    // %.
    useScreen ({ 2560, 1600 }, 1.0);
    const struct
    {
        int chosen;
        juce::String shown;
    } shown[] = { { 0, "Desktop default (100 %)" }, { 150, "150 %" }, { 200, "200 %" }, { 137, "125 %" } };
    for (const auto& c : shown)
    {
        // Sets the stored value only, without applying it. For 150 the zoom in use must still be
        // 100 after OK, which proves that an untouched combo box applies nothing.
        h.console().zoomPercent = c.chosen;
        choose ([&] (juce::ComboBox& combo) { EXPECT_EQ (combo.getText(), c.shown) << c.chosen; });
        // Untouched, even a choice that is no step stays as it was.
        EXPECT_EQ (h.console().zoomPercent, c.chosen);
        EXPECT_EQ (getZoomInUse(), 100) << c.chosen;
    }

    // Text equal to that of an item selects this item, just as a choice from the list would.
    choose ([] (juce::ComboBox& combo) { combo.setText ("150 %", juce::dontSendNotification); });
    EXPECT_EQ (h.console().zoomPercent, 150);
    EXPECT_EQ (getZoomInUse(), 150);
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.5f);

    choose ([] (juce::ComboBox& combo) { combo.setText ("200 %", juce::dontSendNotification); }, false);
    EXPECT_EQ (h.console().zoomPercent, 150);
    EXPECT_EQ (getZoomInUse(), 150);

    // The first item is stored as 0, not as a percentage, and the zoom in use then follows the
    // screen's scale, here 1.0 and so 100.
    choose ([] (juce::ComboBox& combo) { combo.setSelectedItemIndex (0, juce::dontSendNotification); });
    EXPECT_EQ (h.console().zoomPercent, 0);
    EXPECT_EQ (getZoomInUse(), 100);
}
