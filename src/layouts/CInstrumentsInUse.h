#pragma once

// What binding a layout tells the console: the non-global instruments its controls use.
class CInstrumentsInUse
{
public:
    virtual ~CInstrumentsInUse() = default;
    // An index into the program's instrument list; true when it was not in use yet.
    virtual bool addInstrumentInUse (int index) = 0;
    // Called once after a binding added instruments, so that their tree can be shown anew.
    virtual void instrumentsInUseChanged() = 0;
};
