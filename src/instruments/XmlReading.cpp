/*
 * Reads files and turns their bytes into decoded text or parsed documents. The functions that read
 * a file check what its path names before they fetch the bytes through CService, and the default
 * reader has one implementation for POSIX systems and one built on JUCE alone. parseText and
 * parseFile report a failure in an error string, while readProgramFile and openDocument show
 * alerts, so the choice between them decides who tells the user. Parsing takes the bytes over,
 * because a CDocument works in place on memory it owns.
 */
#include "XmlReading.h"

#include "XmlDecoding.h"
#include "report/Alerts.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace xmlread
{
juce::String decodeText (const char* bytes, size_t size)
{
    // One scan finds both the end of the text, at its first null byte, and the first invalid byte.
    // When the two coincide the bytes are used as they are; otherwise conversion starts at the
    // invalid one.
    const auto facts = scanText (bytes, size);
    if (facts.invalid == facts.length)
        return juce::String::fromUTF8 (bytes, (int) facts.length);
    std::string text;
    appendAsUtf8 (text, bytes, facts.length, facts.invalid);
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
namespace
{
// Sorts an errno into the states callers tell apart. Callers pass errno on at once, before another
// system call can change it.
CFileState stateOfError (int error)
{
    switch (error)
    {
        case ENOENT:
        case ENOTDIR:
            return CFileState::missing;
        // Symbolic links that lead round in a circle: something is there, but no file can be
        // reached through it.
        case ELOOP:
            return CFileState::notRegular;
        case EACCES:
        case EPERM:
            return CFileState::denied;
        default:
            return CFileState::failed;
    }
}

class CSystemFileReader : public CFileReader
{
public:
    CFileState readBytes (const juce::File& file, juce::MemoryBlock& bytes) override
    {
        bytes.reset();
        // Not blocking: a pipe put there since the check must not hold the open up.
        const int fd =
            ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return stateOfError (errno);

        // Asked of the open descriptor rather than the path, so the answer holds for the very file
        // that is read, even if the path was given to another one meanwhile.
        struct stat info;
        auto state = ::fstat (fd, &info) != 0 ? stateOfError (errno)
                     : S_ISREG (info.st_mode) ? CFileState::plain
                                              : CFileState::notRegular;
        // Read straight into the block: a file is read whole, and most are large only once.
        size_t filled = 0;
        // The extra byte lets the end be seen without growing the block: a file of 100 bytes gets
        // 101, the first read can fill 100, and the next asks for 1 and returns 0.
        if (state == CFileState::plain)
            bytes.setSize ((size_t) info.st_size + 1, false);
        // Room is made before each read, since a read of zero bytes returns 0 and would pass for
        // the end of the file. One interrupted by a signal (EINTR) leaves state and filled alone
        // and is repeated.
        while (state == CFileState::plain)
        {
            // A file that grew since it was measured is read to its end all the same.
            if (filled == bytes.getSize())
                bytes.setSize (bytes.getSize() * 2 + 65536, false);
            const auto count =
                ::read (fd, static_cast<char*> (bytes.getData()) + filled, bytes.getSize() - filled);
            if (count > 0)
                filled += (size_t) count;
            else if (count == 0)
                break;
            else if (errno != EINTR)
                state = stateOfError (errno);
        }
        ::close (fd);
        // A failure hands over no partial content; a success cuts the spare room off.
        if (state != CFileState::plain)
            bytes.reset();
        else
            bytes.setSize (filled, false);
        return state;
    }

    // Only a refusal by permissions counts as no: a folder that does not exist still gives true
    // here.
    bool canListFolder (const juce::File& folder) override
    {
        auto* entries = ::opendir (folder.getFullPathName().toRawUTF8());
        if (entries == nullptr)
            return errno != EACCES && errno != EPERM;
        ::closedir (entries);
        return true;
    }
};
} // namespace

CFileState getFileState (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return CFileState::missing;
    // stat follows symbolic links, so a link to a regular file is plain and one whose target is
    // gone is missing.
    struct stat info;
    if (::stat (path.toRawUTF8(), &info) != 0)
    {
        // A name too long or the like names nothing that could be there.
        const auto state = stateOfError (errno);
        return state == CFileState::failed ? CFileState::missing : state;
    }
    return S_ISREG (info.st_mode) ? CFileState::plain : CFileState::notRegular;
}
#else
namespace
{
class CSystemFileReader : public CFileReader
{
public:
    CFileState readBytes (const juce::File& file, juce::MemoryBlock& bytes) override
    {
        bytes.reset();
        const auto state = getFileState (file);
        if (state != CFileState::plain)
            return state;
        juce::FileInputStream in (file);
        // A file that is there but does not open is one the user may not read.
        if (in.failedToOpen())
            return file.existsAsFile() ? CFileState::denied : CFileState::missing;
        in.readIntoMemoryBlock (bytes);
        return in.getStatus().wasOk() ? CFileState::plain : CFileState::failed;
    }

    bool canListFolder (const juce::File& folder) override { return folder.isDirectory(); }
};
} // namespace

CFileState getFileState (const juce::File& file)
{
    // The order matters: existsAsFile is false for a folder, which exists() then reports as there
    // but not regular.
    return file.existsAsFile() ? CFileState::plain
           : file.exists()     ? CFileState::notRegular
                               : CFileState::missing;
}
#endif

CFileReader& CFileReader::getDefault()
{
    static CSystemFileReader reader;
    return reader;
}

bool isPlainFile (const juce::File& file)
{
    return getFileState (file) == CFileState::plain;
}

// The text stays empty unless the state returned is plain. The reader's own state is the one
// returned after the check, as the file may change between the two.
CFileState readTextFile (const juce::File& file, juce::String& text)
{
    text.clear();
    const auto state = getFileState (file);
    if (state != CFileState::plain)
        return state;

    juce::MemoryBlock bytes;
    const auto read = CService<CFileReader>::get().readBytes (file, bytes);
    if (read == CFileState::plain)
        text = decodeText (static_cast<const char*> (bytes.getData()), bytes.getSize());
    return read;
}

// An empty result may mean an empty file or one that could not be read; the overload with a state
// tells them apart.
juce::String readTextFile (const juce::File& file)
{
    juce::String text;
    readTextFile (file, text);
    return text;
}

// False means there is nothing to parse and the user has been told, except for an empty path,
// which is refused without an alert.
bool readProgramFile (const juce::File& file, juce::MemoryBlock& bytes)
{
    bytes.reset();
    const auto path = file.getFullPathName();
    auto state = getFileState (file);
    if (state == CFileState::plain)
        state = CService<CFileReader>::get().readBytes (file, bytes);
    switch (state)
    {
        case CFileState::plain:
        case CFileState::failed: // read as far as it went: the parser says what is missing
            return true;
        case CFileState::missing:
            if (path.isNotEmpty())
                showErrorAlert (5, path);
            return false;
        case CFileState::notRegular:
            showErrorAlert (24, path);
            return false;
        case CFileState::denied:
            showErrorAlert (23, path);
            return false;
    }
    return false;
}

bool checkFileSize (const juce::File& file, juce::int64 maxBytes)
{
    // The limit itself is still accepted. A missing file has size 0 and passes, so that the
    // reading step reports it as missing.
    const auto size = file.getSize();
    if (size <= maxBytes)
        return true;
    showErrorAlert (26, file.getFullPathName(), size, maxBytes);
    return false;
}

namespace
{
std::unique_ptr<CDocument> parseBytes (juce::MemoryBlock&& bytes, juce::String& error)
{
    auto document = std::make_unique<CDocument>();
    CTextPlace place;
    if (document->parse (std::move (bytes), error, place))
        return document;
    error << " (" << describePlace (place) << ")";
    return nullptr;
}
} // namespace

std::unique_ptr<CDocument> parseText (const juce::String& text, juce::String& error)
{
    error.clear();
    // The block is a copy, so parsing in place leaves the caller's string untouched.
    return parseBytes (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), error);
}

// Shows no alert itself: each refusal returns null with its reason in error, and the size is
// checked before any byte is read.
std::unique_ptr<CDocument> parseFile (const juce::File& file, juce::String& error, juce::int64 maxBytes)
{
    error.clear();
    if (! isPlainFile (file))
    {
        error = "not a plain file";
        return nullptr;
    }
    if (const auto size = file.getSize(); size > maxBytes)
    {
        error = juce::String (size) + " bytes long, above the limit of " + juce::String (maxBytes) + " bytes";
        return nullptr;
    }
    juce::MemoryBlock bytes;
    if (CService<CFileReader>::get().readBytes (file, bytes) != CFileState::plain)
    {
        error = "not readable";
        return nullptr;
    }
    return parseBytes (std::move (bytes), error);
}

std::unique_ptr<CDocument> openDocument (const juce::File& file, const char* rootName, juce::int64 maxBytes)
{
    const auto path = file.getFullPathName();
    // The size first: a file above the limit is never read at all.
    if (! checkFileSize (file, maxBytes))
        return nullptr;

    juce::MemoryBlock bytes;
    if (! readProgramFile (file, bytes))
        return nullptr;

    auto document = std::make_unique<CDocument>();
    juce::String parseError;
    CTextPlace place;
    if (! document->parse (std::move (bytes), parseError, place))
    {
        showErrorAlert (6, parseError, path, describePlace (place));
        return nullptr;
    }

    // A parsed document has a root, so only its name is left to check. The element points into the
    // document's tree and must not outlive it.
    const auto root = document->getRoot();
    if (! root.is (rootName))
    {
        showErrorAlert (7, rootName, path,
                        describeRecord ("root element", root.getTag(), document->lineOf (root)));
        return nullptr;
    }
    return document;
}

int readNumber (const juce::String& text)
{
    // The raw pointer selects the overload that reads bytes, not this one again.
    return readNumber (text.toRawUTF8());
}
} // namespace xmlread
