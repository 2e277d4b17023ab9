#pragma once

#include "platform/ScriptedPresenter.h"
#include "report/Alerts.h"

#include <juce_core/juce_core.h>

#include <ostream>
#include <vector>

// Readable failures for the framework's texts.
namespace juce
{
inline void PrintTo (const String& text, std::ostream* os)
{
    *os << '"' << text << '"';
}
inline void PrintTo (const StringArray& texts, std::ostream* os)
{
    *os << "{ ";
    for (const auto& text : texts)
        *os << '"' << text << "\" ";
    *os << "}";
}
} // namespace juce

// A StringArray from texts built at run time (a braced list of Strings is ambiguous for it).
inline juce::StringArray textsOf (std::initializer_list<juce::String> items)
{
    juce::StringArray texts;
    for (const auto& item : items)
        texts.add (item);
    return texts;
}

// A temporary folder removed with everything in it at the end of the test.
class CTempFolder
{
public:
    CTempFolder()
        // A unique name: tests run in parallel processes, and a merely unused name can be taken twice.
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("tev-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }
    ~CTempFolder() { folder.deleteRecursively(); }

    const juce::File& get() const { return folder; }
    juce::File child (const juce::String& path) const { return folder.getChildFile (path); }

    CTempFolder (const CTempFolder&) = delete;
    CTempFolder& operator= (const CTempFolder&) = delete;

private:
    juce::File folder;
};

// Installs a translation table for the test's scope and removes it afterwards.
class CScopedTranslations
{
public:
    explicit CScopedTranslations (const juce::String& fileText)
    {
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (fileText, false));
    }
    CScopedTranslations() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
    ~CScopedTranslations() { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    CScopedTranslations (const CScopedTranslations&) = delete;
    CScopedTranslations& operator= (const CScopedTranslations&) = delete;
};

// Records quits instead of ending the test run.
class CRecordingQuitter : public CApplicationQuitter
{
public:
    void quit (bool force) override { calls.push_back (force); }
    std::vector<bool> calls;
};

// Scripted presenter and quitter in force for the test's scope.
struct CScriptedServices
{
    CScriptedPresenter presenter;
    CRecordingQuitter quitter;
    ScopedPresenter presenterOverride { presenter };
    ScopedQuitter quitterOverride { quitter };

    std::vector<int> alertCodes() const
    {
        std::vector<int> codes;
        for (const auto& call : presenter.getCalls())
            if (call.type == CScriptedPresenter::Call::Type::alert)
                codes.push_back (call.alert.code);
        return codes;
    }
};
