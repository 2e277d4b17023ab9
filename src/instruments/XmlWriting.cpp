#include "XmlWriting.h"

namespace xmlwrite
{
bool writeDocumentSafely (const juce::XmlElement& root, const juce::File& target)
{
    if (target.getFullPathName().isEmpty())
        return false;

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.newLineChars = "\n";
    format.lineWrapLength = 1 << 20; // attributes stay on their element's line

    juce::MemoryOutputStream text;
    root.writeTo (text, format);

    juce::TemporaryFile temporary (target);
    bool written = false;
    {
        juce::FileOutputStream out (temporary.getFile());
        written = out.openedOk() && out.write (text.getData(), text.getDataSize());
        out.flush();
        written = written && out.getStatus().wasOk();
    }

    // The stream reports no error for a write the disk cuts short: the copy is compared first.
    juce::MemoryBlock onDisk;
    return written && temporary.getFile().loadFileAsData (onDisk) && onDisk == text.getMemoryBlock() &&
           temporary.overwriteTargetFileWithTemporary();
}
} // namespace xmlwrite
