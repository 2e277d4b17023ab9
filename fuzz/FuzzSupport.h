#pragma once

// What every fuzz target shares: a presenter that answers every box like a user pressing escape
// and keeps nothing, the program's real translation table (so alert texts are formatted with
// the arguments the loaders pass) and a scratch folder in memory for inputs that must be files.
#include "instruments/CInstrumentList.h"
#include "platform/ModalPresenter.h"
#include "report/Alerts.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

class CSilentPresenter : public CModalPresenter
{
public:
    void beep() override {}
    int showAlert (const CAlertRequest& request) override
    {
        // Touching the texts makes the sanitizers see every byte the formatter produced.
        checksum += (size_t) request.title.length() + (size_t) request.text.length();
        return 0;
    }
    juce::File chooseFile (const CFileRequest&) override { return {}; }
    juce::File chooseFolder (const CFolderRequest&) override { return {}; }
    int runModalLoop (juce::Component&) override { return 0; }

    size_t checksum = 0;
};

// Bytes as a text of that many characters, each byte the character of its value: every text the
// program holds is valid, as its file reading makes it (the framework itself reads beyond an
// invalid sequence).
template <typename Bytes>
juce::String asText (const Bytes& bytes)
{
    juce::String text;
    text.preallocateBytes (bytes.size() * 2);
    for (const auto byte : bytes)
        text += (juce::juce_wchar) (unsigned char) byte;
    return text;
}

class CIgnoringQuitter : public CApplicationQuitter
{
public:
    void quit (bool) override {}
};

struct CFuzzEnvironment
{
    CFuzzEnvironment();
    ~CFuzzEnvironment();

    // The input as a file of that name in the scratch folder, replaced on every call.
    juce::File writeInput (const uint8_t* data, size_t size, const juce::String& name) const;

    // The shipped definitions and the worked examples of the tests, loaded once.
    void loadInstruments (CInstrumentList& list);

    juce::File scratch;
    CSilentPresenter presenter;
    CIgnoringQuitter quitter;
    ScopedPresenter presenterOverride { presenter };
    ScopedQuitter quitterOverride { quitter };
};

// libFuzzer's entry points, which each target defines (the second where it needs it).
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);

// A broken promise of the code under test: libFuzzer records the input that led here.
[[noreturn]] inline void fuzzFailure (const char* what, const char* file, int line)
{
    std::fprintf (stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

#define TEV_FUZZ_CHECK(condition)                                                                            \
    do                                                                                                       \
    {                                                                                                        \
        if (! (condition))                                                                                   \
            fuzzFailure (#condition, __FILE__, __LINE__);                                                    \
    } while (false)

// A place the code under test must never reach.
#define TEV_FUZZ_FAIL(what) fuzzFailure (what, __FILE__, __LINE__)
