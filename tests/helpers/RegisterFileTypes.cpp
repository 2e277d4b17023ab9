// Runs the program's file-type registration for a given program file, so that a test can look at
// what it leaves in the system: tev_register_file_types PROGRAM-FILE
#include "platform/FileTypeRegistrar.h"

int main (int argc, char* argv[])
{
    if (argc != 2)
        return 64;

    CFileTypeRegistrar::getDefault().registerFileTypes (juce::File (juce::CharPointer_UTF8 (argv[1])));
    return 0;
}
