#pragma once

class CLayout;

// What the console tells the component that holds it (the main component).
class CConsoleListener
{
public:
    virtual ~CConsoleListener() = default;
    // A layout (or none) is now shown, with the page of its start control (0 for none).
    virtual void showLayoutCaption (const CLayout* layout, int page) = 0;
    // Layout a became the current one through the surface's layout switches.
    virtual void showLayoutIndex (int index) = 0;
    // The Run/Edit switch asks for edit mode (true) or run mode (false).
    virtual void switchEditMode (bool edit) = 0;
    // Binding added instruments in use: their tree should be shown anew.
    virtual void refreshInstrumentTree() = 0;
};
