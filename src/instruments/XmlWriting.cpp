#include "XmlWriting.h"

#include "platform/FileFacts.h"

namespace xmlwrite
{
namespace
{
const juce::String temporaryMark = ".tev-save-";

// The file a save really replaces: the end of a chain of links, or none for a loop.
juce::File followLinks (juce::File file)
{
    for (int hops = 0; hops < 40 && file.isSymbolicLink(); ++hops)
        file = file.getLinkedTarget();
    return file.isSymbolicLink() ? juce::File() : file;
}

// Hidden, and ending in no extension a loader or a chooser looks for.
juce::File createTemporaryBeside (const juce::File& target)
{
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        const auto value = (juce::uint32) juce::Random::getSystemRandom().nextInt();
        const auto name = "." + target.getFileName() + temporaryMark +
                          juce::String::toHexString ((juce::int64) value).paddedLeft ('0', 8);
        const auto file = target.getSiblingFile (name);
        if (! file.exists() && ! file.isSymbolicLink() && file.create())
            return file;
    }
    return {};
}

// Deletes the temporary file on every way out but the one that moved it into place.
struct TemporaryRemover
{
    juce::File file;
    ~TemporaryRemover()
    {
        if (file != juce::File())
            file.deleteFile();
    }
};

bool writeAndCompare (const juce::File& file, const juce::MemoryBlock& bytes)
{
    {
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed())
            return false;
        if (! out.write (bytes.getData(), bytes.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    // The stream reports no error for a write the disk cuts short: the copy is compared.
    juce::MemoryBlock onDisk;
    return file.loadFileAsData (onDisk) && onDisk == bytes;
}

// Rewrites the file itself, for a file with several names. The new text is complete on disk
// beside it first; when the rewrite fails half-way, the previous text is put back.
bool rewriteInPlace (const juce::File& file, const juce::MemoryBlock& bytes)
{
    juce::MemoryBlock previous;
    if (! file.loadFileAsData (previous))
        return false;
    if (writeAndCompare (file, bytes))
        return true;
    writeAndCompare (file, previous);
    return false;
}
} // namespace

bool writeDocumentSafely (const juce::XmlElement& root, const juce::File& target)
{
    if (target.getFullPathName().isEmpty())
        return false;
    const auto file = followLinks (target);
    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().isDirectory())
        return false;

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.newLineChars = "\n";
    format.lineWrapLength = 1 << 20; // attributes stay on their element's line

    juce::MemoryOutputStream text;
    root.writeTo (text, format);
    const auto bytes = text.getMemoryBlock();

    const bool existed = file.existsAsFile();
    const auto permissions = existed ? filefacts::getPermissionBits (file) : std::nullopt;

    TemporaryRemover temporary { createTemporaryBeside (file) };
    if (temporary.file == juce::File())
        return false;
    // Before the text goes in, so that a private file is never readable by others on the way.
    if (permissions.has_value() && ! filefacts::setPermissionBits (temporary.file, *permissions))
        return false;
    if (! writeAndCompare (temporary.file, bytes))
        return false;

    if (existed && filefacts::getHardLinkCount (file) > 1)
        return rewriteInPlace (file, bytes);

    if (! filefacts::replaceFile (temporary.file, file))
        return false;
    temporary.file = juce::File();
    return true;
}

bool isLeftoverTemporary (const juce::File& file)
{
    const auto name = file.getFileName();
    const int mark = name.lastIndexOf (temporaryMark);
    if (! name.startsWithChar ('.') || mark < 2)
        return false;
    const auto suffix = name.substring (mark + temporaryMark.length());
    return suffix.length() == 8 && suffix.containsOnly ("0123456789abcdef");
}

int removeLeftoverTemporaries (const juce::File& folder)
{
    int removed = 0;
    for (const auto& file : folder.findChildFiles (
             juce::File::findFiles, false, "." + ("*" + temporaryMark) + "*", juce::File::FollowSymlinks::no))
        if (isLeftoverTemporary (file) && file.deleteFile())
            ++removed;
    return removed;
}
} // namespace xmlwrite
