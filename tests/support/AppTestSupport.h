#pragma once

#include "platform/FileTypeRegistrar.h"
#include "platform/Folders.h"
#include "platform/ScreenInfo.h"
#include "support/TestSupport.h"

// The whole application in temporary folders: a program folder with the shipped table, so that
// boxes say what a user reads, a data folder of its own, scripted services, a 1280 x 1024 screen,
// and the working folder and look put back afterwards.
struct CAppTestEnvironment
{
    CAppTestEnvironment()
    {
        temp.child ("program").createDirectory();
        juce::File (TEV_SOURCE_DIR)
            .getChildFile ("resources/local.tevs")
            .copyFileTo (temp.child ("program/local.tevs"));
        dataFolder().createDirectory();
    }

    ~CAppTestEnvironment()
    {
        launchFolder.setAsCurrentWorkingDirectory();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    juce::File dataFolder() const { return temp.child ("config/Tev Varnok"); }
    juce::File consoleFile() const { return dataFolder().getChildFile ("main_console.tevc"); }

    // A console file that opens this one layout.
    void writeConsoleFileFor (const juce::File& layout) const
    {
        consoleFile().replaceWithText (
            "<Console><LayoutList><Layout><LayoutPath>" + layout.getFullPathName() +
            "</LayoutPath><LayoutOrder>0</LayoutOrder></Layout></LayoutList></Console>");
    }

    CTempFolder temp;
    CScopedTranslations noTable;
    CScriptedServices services;
    CFixedFolderLocator locator { temp.child ("program/tev-varnok"), temp.child ("config") };
    ScopedFolderLocator locatorOverride { locator };
    CRecordingFileTypeRegistrar registrar;
    ScopedFileTypeRegistrar registrarOverride { registrar };
    CFixedScreenInfo screen { juce::Rectangle<int> (1280, 1024) };
    ScopedScreenInfo screenOverride { screen };
    juce::File launchFolder = juce::File::getCurrentWorkingDirectory();
};
