// Any console file, on virtual MIDI devices, with the shipped instruments and layout in the
// program folder: reading reports and skips what is wrong, and the console it leaves is
// consistent, is shown on the surface and writes a console file that reads back the same.
#include "FuzzSupport.h"
#include "console/CConsole.h"
#include "platform/Folders.h"
#include "platform/VirtualMidiBackend.h"

namespace
{
struct CConsoleFuzz
{
    CConsoleFuzz()
    {
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        environment = std::make_unique<CFuzzEnvironment>();

        // Relative paths in a console file start at the program folder: the scratch folder here.
        folders = std::make_unique<CFixedFolderLocator> (environment->scratch.getChildFile ("tev-varnok"),
                                                         environment->scratch);
        foldersOverride = std::make_unique<ScopedFolderLocator> (*folders);
        juce::File (TEV_SOURCE_DIR "/layouts/example.tevl")
            .copyFileTo (environment->scratch.getChildFile ("example.tevl"));
        environment->loadInstruments (list);

        for (const char* name : { "Tev", "Keys" })
        {
            devices.addInput (name);
            devices.addOutput (name);
        }
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    std::unique_ptr<CFuzzEnvironment> environment;
    std::unique_ptr<CFixedFolderLocator> folders;
    std::unique_ptr<ScopedFolderLocator> foldersOverride;
    CInstrumentList list;
    ScopedInstrumentList listOverride { list };
    CVirtualMidiBackend devices;
    ScopedMidiDevices devicesOverride { devices };
};

CConsoleFuzz* fuzz = nullptr;

void checkConsole (const CConsole& console, const CInstrumentList& list)
{
    TEV_FUZZ_CHECK (console.splitMode >= 0 && console.splitMode <= 3);
    TEV_FUZZ_CHECK (console.megaIncrement >= 0);
    TEV_FUZZ_CHECK (console.upperLayoutIndex >= -1 && console.upperLayoutIndex < console.getNumLayouts());
    TEV_FUZZ_CHECK (console.lowerLayoutIndex >= -1 && console.lowerLayoutIndex < console.getNumLayouts());
    for (const int index : console.consoleInstruments)
        TEV_FUZZ_CHECK (index >= 0 && index < list.size());
    for (int i = 0; i < list.size(); ++i)
        TEV_FUZZ_CHECK (list.getInstrument (i)->defaultChannel >= 0 &&
                        list.getInstrument (i)->defaultChannel <= 15);
    for (int lcd = 0; lcd < 4; ++lcd)
        for (int line = 0; line < 2; ++line)
            TEV_FUZZ_CHECK (console.composeLcdLine (lcd, line).length() <= CConsole::lcdLineLength);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz = new CConsoleFuzz();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = fuzz->environment->writeInput (data, size, "main_console.tevc");
    auto& list = fuzz->list;
    {
        CConsole console;
        console.surfacePauseMs = 0;
        if (console.loadConsole (file))
        {
            checkConsole (console, list);

            const auto saved = fuzz->environment->scratch.getChildFile ("saved.tevc");
            TEV_FUZZ_CHECK (console.saveConsole (saved));

            CConsole reread;
            reread.surfacePauseMs = 0;
            TEV_FUZZ_CHECK (reread.loadConsole (saved));
            checkConsole (reread, list);
            TEV_FUZZ_CHECK (reread.getNumLayouts() == console.getNumLayouts());
            TEV_FUZZ_CHECK (reread.splitMode == console.splitMode);
            TEV_FUZZ_CHECK (reread.megaIncrement == console.megaIncrement);
            TEV_FUZZ_CHECK (reread.consoleInstruments.size() == console.consoleInstruments.size());
        }
    }

    // The next execution starts from the shipped instruments with their own channels and no
    // ports, whatever this input changed, so that every finding reproduces alone.
    fuzz->environment->loadInstruments (list);
    fuzz->devices.clearSentMessages();
    return 0;
}
