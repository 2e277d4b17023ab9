/*
 * Checks how alert texts are looked up, how message and question boxes behave, and how failed
 * allocations are reported. CScopedTranslations decides which translation table the lookups see,
 * while CScriptedServices hands out queued answers and records boxes, beeps and quit requests. A
 * test sets these up first, calls the function, then reads back the record. The presenter's onCall
 * hook runs while a box counts as open, so it is the place to look at isAlertShowing from inside.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::String fallbackError7 = "The Tev Varnok has encountered an error (7) but cannot give you more "
                                    "information because it cannot find its local.tevs file.";
const juce::String fallbackQuestion = "The Tev Varnok requires your feedback but cannot give you more "
                                      "information because it cannot find its local.tevs file.";
} // namespace

// With no table, the code alone picks the wording: 0 gives a bare error sentence, 7 and 49 count
// as errors, 50 and 51 as questions.
TEST (AlertLookup, WithoutTableFallsBackAndIgnoresArguments)
{
    CScopedTranslations none;

    EXPECT_EQ (getAlertTitle (7), "Tev Varnok Error");
    EXPECT_EQ (getAlertText (7, { "Source", "/x/y.tevi" }), fallbackError7);
    EXPECT_EQ (getAlertTitle (51), "Tev Varnok Alert");
    EXPECT_EQ (getAlertText (51, {}), fallbackQuestion);
    EXPECT_EQ (getAlertTitle (0), "Tev Varnok Error");
    EXPECT_EQ (getAlertText (0, {}), "The Tev Varnok has encountered an error.");
    // 49 is still an error, 50 the first question.
    EXPECT_EQ (getAlertTitle (49), "Tev Varnok Error");
    EXPECT_EQ (getAlertTitle (50), "Tev Varnok Alert");
}

// Title and text are looked up separately, under AlertTitle or AlertText followed by the code, so
// one can be translated while the other falls back. The fallback wordings are keys themselves:
// code 5 has no title of its own, so it gets "Tev Varnok Error", which the table turns into
// "Fehler".
TEST (AlertLookup, TableTranslatesTitleTextAndFallbackKeys)
{
    CScopedTranslations table (R"("AlertTitle2" = "Low memory"
"AlertTitle7" = "Missing element"
"AlertText7" = "No %s in %s."
"Tev Varnok Error" = "Fehler"
"The Tev Varnok has encountered an error." = "Ein Fehler.")");

    // Title translated, text key missing: the fallback names the code.
    EXPECT_EQ (getAlertTitle (2), "Low memory");
    EXPECT_EQ (getAlertText (2, {}), "The Tev Varnok has encountered an error (2) but cannot give you more "
                                     "information because it cannot find its local.tevs file.");
    EXPECT_EQ (getAlertText (7, { "DeviceID", "a.tevi" }), "No DeviceID in a.tevi.");
    EXPECT_EQ (getAlertTitle (7), "Missing element");
    // An untranslated error title falls back through the translated generic title.
    EXPECT_EQ (getAlertTitle (5), "Fehler");
    EXPECT_EQ (getAlertTitle (0), "Fehler");
    EXPECT_EQ (getAlertText (0, {}), "Ein Fehler.");
    // Questions fall back to an untranslated title.
    EXPECT_EQ (getAlertTitle (55), "Tev Varnok Alert");
}

TEST (Alerts, ErrorBoxBeepsShowsWarningAndRaisesFlagWhileUp)
{
    CScopedTranslations table (R"("AlertTitle5" = "Not found"
"AlertText5" = "Where is %s?")");
    CScriptedServices services;
    std::vector<bool> showingDuringCall;
    // The flag has to be sampled in the hook, because showErrorAlert returns after the box is
    // closed and the flag is down again.
    services.presenter.onCall = [&] (const CScriptedPresenter::Call&)
    { showingDuringCall.push_back (isAlertShowing()); };

    EXPECT_FALSE (isAlertShowing());
    showErrorAlert (5, juce::String ("/a/b.tevl"));
    EXPECT_FALSE (isAlertShowing());

    ASSERT_EQ (services.presenter.getCalls().size(), 1u);
    const auto& call = services.presenter.getCalls()[0].alert;
    EXPECT_EQ (call.kind, CAlertKind::message);
    EXPECT_EQ (call.icon, CAlertIcon::warning);
    EXPECT_EQ (call.code, 5);
    EXPECT_EQ (call.title, "Not found");
    EXPECT_EQ (call.text, "Where is /a/b.tevl?");
    EXPECT_EQ (services.presenter.getBeepCount(), 1);
    EXPECT_EQ (showingDuringCall, std::vector<bool> { true });
}

TEST (Alerts, YesNoWithoutTableUsesPlainButtonsAndReportsAnswer)
{
    CScopedTranslations none;
    CScriptedServices services;
    // Answers are queued and used in order: 1 makes the first question return true, 0 makes the
    // second return false.
    services.presenter.answerAlert (1);
    services.presenter.answerAlert (0);

    EXPECT_TRUE (askYesNo (51));
    EXPECT_FALSE (askYesNo (51));

    const auto& call = services.presenter.getCalls()[0].alert;
    EXPECT_EQ (call.kind, CAlertKind::okCancel);
    EXPECT_EQ (call.icon, CAlertIcon::question);
    EXPECT_EQ (call.title, "Tev Varnok Alert");
    EXPECT_EQ (call.text, fallbackQuestion);
    EXPECT_EQ (call.buttons, juce::StringArray ({ "yes", "no" }));
    EXPECT_EQ (services.presenter.getBeepCount(), 2);
    EXPECT_FALSE (isAlertShowing());
}

TEST (Alerts, YesNoCancelMapsEveryAnswer)
{
    CScopedTranslations table (R"("AlertText50" = "Save %s?")");
    CScriptedServices services;
    bool showing = false;
    services.presenter.onCall = [&] (const CScriptedPresenter::Call&) { showing = isAlertShowing(); };

    // 1 and 2 pass through unchanged; the unknown answer 7 gives the same result as 0, so callers
    // see no value outside 0 to 2.
    for (const auto& [answer, expected] :
         std::vector<std::pair<int, int>> { { 1, 1 }, { 2, 2 }, { 0, 0 }, { 7, 0 } })
    {
        services.presenter.answerAlert (answer);
        EXPECT_EQ (askYesNoCancel (50, juce::String ("Drums")), expected) << "answer " << answer;
    }
    EXPECT_TRUE (showing);
    EXPECT_EQ (services.presenter.getCalls()[0].alert.text, "Save Drums?");
    EXPECT_EQ (services.presenter.getCalls()[0].alert.kind, CAlertKind::yesNoCancel);
}

TEST (Alerts, FlagStaysUpUntilTheOuterBoxCloses)
{
    CScopedTranslations none;
    CScriptedServices services;
    std::vector<bool> afterInner;
    services.presenter.onCall = [&] (const CScriptedPresenter::Call& call)
    {
        // The hook also runs for the inner box, whose code is 20; testing for 52 keeps it from
        // opening boxes without end.
        if (call.alert.code == 52) // a box opened from the message loop while the first is up
        {
            showErrorAlert (20);
            // Closing the inner box must not lower the flag while question 52 is still up. A plain
            // bool cleared by whichever box closes first would fail here.
            afterInner.push_back (isAlertShowing());
        }
    };

    askYesNo (52);
    EXPECT_EQ (afterInner, std::vector<bool> { true });
    EXPECT_FALSE (isAlertShowing());
}

TEST (Alerts, AlertBoxWithoutIconKeepsItsButtonText)
{
    CScriptedServices services;
    showAlertBox (CAlertIcon::none, "About", "Version 1", "Close");
    const auto& call = services.presenter.getCalls().at (0).alert;
    EXPECT_EQ (call.icon, CAlertIcon::none);
    // A box given its own title and text has no alert code and records -1; without an icon it also
    // makes no beep.
    EXPECT_EQ (call.code, -1);
    EXPECT_EQ (call.buttons, juce::StringArray ({ "Close" }));
    EXPECT_EQ (services.presenter.getBeepCount(), 0);
}

namespace
{
// Empty tag types: failures are counted per template type, so separate kinds keep one test's
// failures from shifting another's reports.
struct KindA
{
};
struct KindB
{
};
struct EssentialKind
{
};
} // namespace

TEST (AllocationCheck, FirstThenEveryHundredthFailureOfAKindIsReported)
{
    CScopedTranslations none;
    CScriptedServices services;
    std::vector<int> reportedAt;

    for (int i = 1; i <= 250; ++i)
    {
        // Read anew in each round, so an alert for KindB in round 50 is not taken for one of
        // KindA's.
        const auto before = services.presenter.getCalls().size();
        EXPECT_EQ (checkAllocation<KindA> (nullptr, false), nullptr);
        if (services.presenter.getCalls().size() != before)
            reportedAt.push_back (i);

        // Another kind keeps its own countdown.
        if (i == 50)
        {
            checkAllocation<KindB> (nullptr, false);
            reportedAt.push_back (-50);
        }
    }

    // The -50 marks where KindB failed. That failure does not use up one of KindA's, so KindA's
    // next report still comes at 101, not 100.
    EXPECT_EQ (reportedAt, (std::vector<int> { 1, -50, 101, 201 }));
    for (auto code : services.alertCodes())
        EXPECT_EQ (code, 2);
    EXPECT_TRUE (services.quitter.calls.empty());

    KindA object;
    EXPECT_EQ (checkAllocation (&object, false), &object);
}

TEST (AllocationCheck, EssentialFailureQuitsEvenWhenNotReported)
{
    CScopedTranslations none;
    CScriptedServices services;

    checkAllocation<EssentialKind> (nullptr, true);
    checkAllocation<EssentialKind> (nullptr, true);

    // The second failure falls between two reports and raises no alert, yet it still asks to quit:
    // one code 3, two quit calls.
    EXPECT_EQ (services.alertCodes(), std::vector<int> { 3 });
    EXPECT_EQ (services.quitter.calls, (std::vector<bool> { true, true }));
}

TEST (AllocationCheck, CreateCheckedBuildsTheObject)
{
    CScriptedServices services;
    std::unique_ptr<juce::String> text (createChecked<juce::String> (false, "made"));
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (*text, "made");
    EXPECT_TRUE (services.presenter.getCalls().empty());
}
