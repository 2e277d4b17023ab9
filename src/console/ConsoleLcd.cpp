// The texts of the LCD lines: names and groups above each row of Kivos, values or second names
// below, a layout caption on request.
#include "CConsole.h"
#include "KivoArithmetic.h"
#include "WindowRule.h"

namespace
{
// Seven cells of 7 columns and a last one of 6 fill 55 columns. The starts are the running sums of
// the widths, so the two tables have to change together.
constexpr int cellWidth[] = { 7, 7, 7, 7, 7, 7, 7, 6 };
constexpr int cellStart[] = { 0, 7, 14, 21, 28, 35, 42, 49 };

// Cut to the width and centred, the odd spare column on the left.
void centre (juce::String& line, const juce::String& text, int x0, int width)
{
    const auto cut = text.substring (0, width);
    // With a width of 7, a text of 4 leaves 3 spare columns and starts at x0 + 2, with one blank
    // after it. The text replaces as many columns as it takes, so the line keeps its length.
    const int spare = width - cut.length();
    const int x = x0 + spare / 2 + spare % 2;
    line = line.substring (0, x) + cut + line.substring (x + cut.length());
}

// Overwrites columns instead of inserting, so whatever is put last wins. The line keeps its length
// as long as the text ends within it.
void put (juce::String& line, const juce::String& text, int x)
{
    line = line.substring (0, x) + text + line.substring (x + text.length());
}

// A Kivo whose control is not bound counts as an empty cell, just like one without a control.
bool isAssigned (const CKivo* kivo)
{
    return kivo != nullptr && kivo->control != nullptr && kivo->control->isBound();
}
} // namespace

// Builds the text from the Kivos and the layout without storing or sending it; refreshLcdLine does
// both. An lcd or line out of range gives a blank line.
juce::String CConsole::composeLcdLine (int lcd, int line) const
{
    auto text = CLCD::blankLine();
    if (getLcdLine (lcd, line) == nullptr)
        return text;

    const int s = splitMode;
    // splitMode is the number of rows in the upper part: with 1, row 0 is upper and rows 1 to 3
    // are lower. Edit mode ignores the split and reads the working copy.
    const bool lowerPart = ! editMode && s > 0 && lcd >= s;
    const CLayout* layout =
        editMode ? editCopy.get() : getLayout (lowerPart ? lowerLayoutIndex : upperLayoutIndex);

    if (line == 1)
    {
        for (int c = 0; c < 8; ++c)
        {
            const auto* kivo = getKivoAt (lcd, c);
            if (! isAssigned (kivo))
                continue;
            const auto& control = *kivo->control;
            centre (text,
                    ! editMode && isKivoShowingValue (kivo) ? kivoarithmetic::valueText (control)
                                                            : control.Display2,
                    cellStart[c], cellWidth[c]);

            const auto* group = layout != nullptr ? layout->findGroup (control.ControlID) : nullptr;
            // Comes after the text because the bar takes the cell's last column, even from a name
            // that fills it. A group's bar appears under its last control, not under each member.
            if (control.pickets ||
                (group != nullptr && group->pickets && control.ControlID == group->getLastControl()))
                put (text, "|", cellStart[c] + cellWidth[c] - 1);
        }
        return text;
    }

    if (showCaptions && layout != nullptr)
    {
        // Page 0 means that this row carries no caption. The first row of each part gets one; the
        // other rows fall through to their names.
        int page = 0;
        if (lcd == 0)
            page = controlnumber::pageOf (layout->startControl);
        else if (s > 0 && lcd == s && ! editMode)
            page = controlnumber::pageOf (lowerStartControl);

        if (page > 0)
        {
            const auto caption =
                ("Layout: " + layout->LayoutName + " Page: " + layout->pageNames[page - 1] + " (" +
                 juce::String (page) + "/" + juce::String (layout->getNumPages()) + ")")
                    .substring (0, CLCD::length);
            const int spare = CLCD::length - caption.length();
            put (text, caption, spare / 2 + spare % 2);
            return text;
        }
    }

    // The controls of this row's cells, as the Kivos show them: the row belongs to the window of
    // its part, rows f .. e-1 from start p.
    int p = layout != nullptr ? layout->startControl : 1, f = 0, e = 4;
    if (lowerPart)
    {
        p = lowerStartControl;
        f = s;
    }
    else if (! editMode && s > 0)
        e = s;
    // The same rule with which showLayout fills the Kivos. The two must agree on p, f and e, or
    // the group names would stand above the wrong cells.
    auto shownAt = [&] (int j) { return windowrule::controlAt (p, f, e, lcd, j); };

    bool covered[8] = {};
    if (layout != nullptr)
    {
        const auto& groups = layout->getGroups();
        // Runs backwards so that, where groups share cells, the one earliest in the list is
        // written last and stays readable.
        for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        {
            const auto& group = **it;
            int first = -1, count = 0;
            for (int j = 0; j < 8; ++j)
                if (group.contains (shownAt (j)))
                {
                    if (first < 0)
                        first = j;
                    ++count;
                }
            if (count == 0)
                continue;

            // A group over cells 2 to 4 is 21 columns wide from column 14. A name of 8 letters
            // gives pad 6 and odd 1, so it starts at column 21. With bars, six dashes and a blank
            // come before it, a blank and five dashes after it.
            int width = 0;
            for (int j = first; j < first + count && j < 8; ++j)
            {
                covered[j] = true;
                width += cellWidth[j];
            }
            const int x0 = cellStart[first];
            const auto name = group.GroupName.substring (0, width);
            const int pad = (width - name.length()) / 2, odd = (width - name.length()) % 2;
            put (text, name, x0 + pad + odd);
            if (group.bars && pad > 1)
            {
                put (text, juce::String::repeatedString ("-", pad + odd - 1) + " ", x0);
                put (text, " " + juce::String::repeatedString ("-", pad - 1), x0 + pad + odd + name.length());
            }
            if (group.pickets)
                put (text, "|", x0 + width - 1);
        }
    }

    for (int c = 0; c < 8; ++c)
    {
        const auto* kivo = getKivoAt (lcd, c);
        // Cells under a group name are skipped, or the control's own name would overwrite it.
        if (covered[c] || ! isAssigned (kivo))
            continue;
        centre (text, kivo->control->Display1, cellStart[c], cellWidth[c]);
        if (kivo->control->pickets)
            put (text, "|", cellStart[c] + cellWidth[c] - 1);
    }
    return text;
}

void CConsole::refreshLcdLine (int lcd, int line)
{
    auto* lcdLine = getLcdLine (lcd, line);
    if (lcdLine == nullptr)
        return;
    lcdLine->clear (false);
    lcdLine->setText (composeLcdLine (lcd, line), 0, false);
    repaint (lcdLine->getBounds());
    // Sends the text the widget now holds, so the surface gets what the screen shows.
    sendLcdLine (lcd, line, lcdLine->text);
}

void CConsole::blankLcdLine (int lcd, int line)
{
    auto* lcdLine = getLcdLine (lcd, line);
    if (lcdLine == nullptr)
        return;
    lcdLine->clear (false);
    repaint (lcdLine->getBounds());
    sendLcdLine (lcd, line, CLCD::blankLine());
}

void CConsole::sendLcdLine (int lcd, int line, const juce::String& text)
{
    if (surfaceOut == nullptr && ownSurfaceOut == nullptr)
        return;

    // The surface's character set is 7-bit ASCII: anything else goes out as '?', never as a byte
    // the MIDI stream would read as a status byte.
    std::string bytes;
    for (auto p = text.getCharPointer(); ! p.isEmpty() && bytes.size() < (size_t) CLCD::length;)
    {
        // Works on whole characters, not on their encoded bytes, so a replaced letter still takes
        // one column and the rest of the line stays aligned.
        const auto c = p.getAndAdvance();
        bytes.push_back (c >= 0x20 && c < 0x7F ? (char) c : '?');
    }
    sendToSurface (encodeLcdText (outBuffer, outLength, lcd, line, 0, bytes.c_str()));
}
