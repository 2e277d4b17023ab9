// The console panel on screen: what it draws, and the mouse, keys and drops it takes.
#include "CConsole.h"
#include "PanelGeometry.h"
#include "WindowRule.h"

#include <cstdlib>

namespace
{
constexpr auto& lcdY = panel::lcdY;
constexpr auto& kivoColumnX = panel::kivoColumnX;

// The vertical page markers run from just above the first LCD to where a fifth LCD would sit.
constexpr int markerTop = lcdY[0] - 4;
constexpr int markerBottom = 2 * lcdY[3] - lcdY[2] - 30;

const juce::String treeDragDescription ("CTreeDragItem");
const juce::String kivoDragDescription ("CKivo");

int rowOf (const CKivo& kivo)
{
    return juce::jlimit (0, 3, (kivo.id - CConsole::firstKivoId) / 8);
}

// The Kivo with its LCD cell above, widened by `side` and lengthened by `end` at top and bottom.
juce::Rectangle<int> cellAround (const CKivo& kivo, int side, int end)
{
    const int top = lcdY[rowOf (kivo)];
    return { kivo.getX() - side, top - end, kivo.getWidth() + 2 * side, kivo.getBottom() - top + 2 * end };
}

juce::Rectangle<int> dropHintCell (const CKivo& kivo)
{
    return cellAround (kivo, 2, 3);
}

// The line where a new page begins, just above the LCD of that Kivo row.
int pageLineAbove (int row)
{
    return lcdY[row] - 28;
}

// Drawn on the pixel row or column itself rather than smeared over two.
void dashedHorizontal (juce::Graphics& g, int y, int fromX, int toX)
{
    static const float dashes[] = { 2.0f, 2.0f };
    if (toX > fromX)
        g.drawDashedLine ({ (float) fromX, (float) y + 0.5f, (float) toX, (float) y + 0.5f }, dashes, 2,
                          1.0f);
}

void dashedVertical (juce::Graphics& g, int x, int fromY, int toY)
{
    static const float dashes[] = { 2.0f, 2.0f };
    if (toY > fromY)
        g.drawDashedLine ({ (float) x + 0.5f, (float) fromY, (float) x + 0.5f, (float) toY }, dashes, 2,
                          1.0f);
}

// Where the window of rows f .. e-1 at start control p meets the next window of the strip: from
// column `boundary` on (8: nowhere) the Kivos show the next window, left of x. `pageRow` is the
// row in its page of the window's first row, `nextPageRow` that of the next window's part of it.
struct WindowBreak
{
    WindowBreak (int p, int f, int e)
    {
        p = juce::jmax (1, p);
        boundary = windowrule::boundaryColumn (p);
        pageRow = controlnumber::rowInPage (windowrule::controlAt (p, f, e, f, 0));
        nextPageRow = splitsColumns()
                          ? controlnumber::rowInPage (windowrule::controlAt (p, f, e, f, boundary))
                          : pageRow;
        x = splitsColumns() ? kivoColumnX[boundary] - 4 : CConsole::panelWidth;
    }

    bool splitsColumns() const { return boundary < 8; }

    int boundary, pageRow, nextPageRow, x;
};

// Controls that would send nothing, their instrument or parameter missing: crossed out, in both
// modes, so that a player sees the assignment is kept but dead.
void crossOutUnbound (juce::Graphics& g, const juce::OwnedArray<CKivo>& kivos)
{
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    for (auto* kivo : kivos)
    {
        if (kivo == nullptr || kivo->control == nullptr || kivo->control->isBound())
            continue;
        const auto cell = CConsole::getKivoCell (*kivo).toFloat();
        g.drawRect (cell);
        g.drawLine ({ cell.getTopLeft(), cell.getBottomRight() });
        g.drawLine ({ cell.getTopRight(), cell.getBottomLeft() });
    }
}

juce::Image makeKivoDragImage()
{
    juce::Image image (juce::Image::ARGB, 8, 24, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::red.withAlpha (0.15f));
    g.fillAll();
    g.setColour (juce::Colours::red.withAlpha (0.6f));
    g.drawRect (image.getBounds(), 2);
    return image;
}
} // namespace

juce::Rectangle<int> CConsole::getKivoCell (const CKivo& kivo)
{
    return cellAround (kivo, 4, 4);
}

void CConsole::paint (juce::Graphics& g)
{
    if (background.normal.isValid())
        drawWidgetPicture (g, background.normal, background.doubled, 0, 0);
    else
        g.fillAll (juce::Colour (0xff202428));

    // The lamps and LCD lines are drawn here, into the panel, not by themselves.
    for (auto* led : leds)
        if (led != nullptr)
            led->paintInto (g);
    for (auto* lcd : lcdLines)
        if (lcd != nullptr)
            lcd->paintInto (g);

    paintLabels (g);

    if (editMode && editCopy != nullptr)
        paintEditOverlays (g);
    else
        paintRunMarkers (g);
}

void CConsole::paintLabels (juce::Graphics& g) const
{
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ((float) panel::labelHeight, juce::Font::plain));
    for (const auto& label : panel::labels)
        g.drawFittedText (TRANS (label.text), label.x, label.y, label.width, panel::labelHeight,
                          label.leftAligned ? juce::Justification::centredLeft : juce::Justification::centred,
                          1);
}

void CConsole::paintRunMarkers (juce::Graphics& g) const
{
    crossOutUnbound (g, kivos);

    const auto* upper = getLayout (upperLayoutIndex);
    if (upper == nullptr)
        return;

    const int right = getWidth();
    g.setColour (juce::Colours::lightgrey.withAlpha (0.8f));

    if (splitMode == 0)
    {
        const WindowBreak up (upper->startControl, 0, 4);
        if (up.pageRow > 0)
            dashedHorizontal (g, pageLineAbove (4 - up.pageRow), 0, right);
        if (up.splitsColumns())
            dashedVertical (g, up.x, markerTop, markerBottom);
        return;
    }

    const int s = splitMode;
    if (s < 1 || s > 3)
        return;

    // Upper part, rows 0 .. s-1: where its own window's next page starts, and where the page of
    // the next window, shown right of the boundary, starts.
    const WindowBreak up (upper->startControl, 0, s);
    if (4 - up.pageRow < s)
        dashedHorizontal (g, pageLineAbove (4 - up.pageRow), 0, up.x);
    if (up.splitsColumns())
    {
        dashedVertical (g, up.x, markerTop, lcdY[s] - 30);
        if (4 - up.nextPageRow < s)
            dashedHorizontal (g, pageLineAbove (4 - up.nextPageRow), up.x, right);
    }

    // Lower part, rows s .. 3, the same way.
    if (getLayout (lowerLayoutIndex) != nullptr)
    {
        const WindowBreak low (lowerStartControl, s, 4);
        if (4 - low.pageRow < 4 - s)
            dashedHorizontal (g, pageLineAbove (s + 4 - low.pageRow), 0, low.x);
        if (low.splitsColumns())
        {
            dashedVertical (g, low.x, lcdY[s] - 30, markerBottom);
            if (4 - low.nextPageRow < 4 - s)
                dashedHorizontal (g, pageLineAbove (s + 4 - low.nextPageRow), low.x, right);
        }
    }

    g.setColour (juce::Colours::red.withAlpha (0.8f));
    dashedHorizontal (g, pageLineAbove (s), 0, right);
}

void CConsole::paintEditOverlays (juce::Graphics& g) const
{
    const auto& copy = *editCopy;
    const auto red = juce::Colours::red;

    const bool lassoOpen = isLassoOpen();
    if (lassoOpen)
    {
        const auto area = getLassoArea();
        g.setColour (red.withAlpha (0.1f));
        g.fillRect (area);
        g.setColour (red.withAlpha (0.6f));
        g.drawRect (area);
    }

    // An open lasso shows what releasing it would leave selected: with Ctrl it toggles.
    const bool lassoToggles = lassoOpen && juce::ModifierKeys::currentModifiers.isCommandDown();
    g.setColour (red.withAlpha (0.15f));
    for (auto* kivo : kivos)
    {
        if (kivo == nullptr)
            continue;
        const int n = getControlNumber (kivo);
        bool selected = copy.selection.isSelected (n);
        if (lassoOpen && isInLasso (n))
            selected = ! (lassoToggles && selected);
        if (selected)
            g.fillRect (getKivoCell (*kivo));
    }
    if (auto* focus = getKivoForControl (copy.selectedControl))
    {
        g.setColour (red.withAlpha (0.8f));
        g.drawRect (getKivoCell (*focus));
    }

    crossOutUnbound (g, kivos);

    // The edit start is always a row's first column, so only a horizontal page line can appear.
    const WindowBreak view (copy.startControl, 0, 4);
    if (view.pageRow > 0)
    {
        g.setColour (juce::Colours::lightgrey.withAlpha (0.8f));
        dashedHorizontal (g, pageLineAbove (4 - view.pageRow), 0, getWidth());
    }

    if (dragHoverDescription.isEmpty())
        return;

    const auto blue = juce::Colours::blue;
    g.setColour (blue);
    g.drawRect (getLocalBounds(), 2);
    if (dragHoverControl == 0)
        return;

    auto hint = [&] (int n)
    {
        if (auto* kivo = getKivoForControl (n))
        {
            const auto cell = dropHintCell (*kivo);
            g.setColour (blue.withAlpha (0.15f));
            g.fillRect (cell);
            g.setColour (blue.withAlpha (0.8f));
            g.drawRect (cell);
        }
    };
    if (dragHoverDescription == treeDragDescription)
        hint (dragHoverControl);
    else if (dragHoverDescription == kivoDragDescription)
        // Where each dragged control would land: the selection moves so that the selected
        // control comes under the pointer.
        for (int i = 0; i < copy.selection.getNumSelected(); ++i)
            hint (copy.selection.getSelectedItem (i) + dragHoverControl - copy.selectedControl);
}

CKivo* CConsole::hitTestKivo (int x, int y, juce::Component* component) const
{
    if (auto* kivo = dynamic_cast<CKivo*> (component))
        return kivo;
    for (auto* kivo : kivos)
        if (kivo != nullptr && getKivoCell (*kivo).contains (x, y))
            return kivo;
    return nullptr;
}

// In run mode the widgets take their own clicks; in edit mode they hand them all to the panel.
void CConsole::mouseDown (const juce::MouseEvent& event)
{
    if (! editMode)
        return;
    const auto e = event.getEventRelativeTo (this);
    const auto at = e.getPosition();
    if (auto* kivo = hitTestKivo (at.x, at.y, e.originalComponent))
        selectControl (kivo, false, false, true);
    else if (editCopy != nullptr)
        startLasso (at.x, at.y, e.mods.isShiftDown() || e.mods.isCommandDown());
}

void CConsole::mouseDrag (const juce::MouseEvent& event)
{
    if (! editMode || editCopy == nullptr || event.mods.isPopupMenu() || isDragAndDropActive())
        return;
    const auto e = event.getEventRelativeTo (this);
    const auto at = e.getPosition();
    if (isLassoOpen())
    {
        updateLasso (at.x, at.y);
        return;
    }
    if (hitTestKivo (at.x, at.y, e.originalComponent) == nullptr)
        return;

    // Dragging a selected control moves the whole selection instead of narrowing it to that one.
    pendingClick = false;
    startDragging (kivoDragDescription, e.originalComponent, juce::ScaledImage (makeKivoDragImage()), false,
                   nullptr, &e.source);
}

void CConsole::mouseUp (const juce::MouseEvent& event)
{
    if (! editMode)
        return;
    const auto e = event.getEventRelativeTo (this);
    const auto at = e.getPosition();
    if (pendingClick)
    {
        if (auto* kivo = hitTestKivo (at.x, at.y, e.originalComponent))
            selectControl (kivo, false, false, false);
        pendingClick = false;
    }
    else if (isLassoOpen())
    {
        endLasso (true);
    }
}

void CConsole::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The same notch arithmetic as a Kivo's turn, so one notch moves one bank.
    const int steps = wheelSteps.feed (wheel.deltaY, wheel.isSmooth, e.eventTime.toMilliseconds());
    const int action = steps > 0 ? bankUpSwitch : bankDownSwitch;
    for (int i = 0; i < std::abs (steps); ++i)
        stepView (action);
}

bool CConsole::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::pageUpKey)
    {
        stepView (previousPageSwitch);
        return true;
    }
    if (code == juce::KeyPress::pageDownKey)
    {
        stepView (nextPageSwitch);
        return true;
    }

    if (editMode)
        return handleEditKey (key);

    if (code == juce::KeyPress::upKey)
        stepView (bankUpSwitch);
    else if (code == juce::KeyPress::downKey)
        stepView (bankDownSwitch);
    else if (code == juce::KeyPress::leftKey)
        stepLayout (layoutLeftSwitch);
    else if (code == juce::KeyPress::rightKey)
        stepLayout (layoutRightSwitch);
    else if (code == juce::KeyPress::homeKey)
        goToFirstWindow();
    else if (code == juce::KeyPress::endKey)
        goToLastWindow();
    else
        return false;
    return true;
}

bool CConsole::handleEditKey (const juce::KeyPress& key)
{
    if (editCopy == nullptr)
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::homeKey)
    {
        goToFirstWindow();
        return true;
    }
    if (code == juce::KeyPress::endKey)
    {
        goToLastWindow();
        return true;
    }

    const int current = editCopy->selectedControl;
    const int last = controlnumber::lastOfPage (editCopy->getNumPages());
    int target = 0;
    if (code == juce::KeyPress::upKey)
        target = juce::jmax (1, current - 8);
    else if (code == juce::KeyPress::downKey)
        target = juce::jmin (last, current + 8);
    else if (code == juce::KeyPress::leftKey)
        target = juce::jmax (1, current - 1);
    else if (code == juce::KeyPress::rightKey)
        target = juce::jmin (last, current + 1);
    if (target > 0)
    {
        // Selected like a click, so that Shift and Ctrl extend or toggle as they do there.
        scrollToControl (target);
        selectControl (getKivoForControl (target), false, false, false);
        return true;
    }

    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        deleteSelection();
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        if (! isLassoOpen())
            return false;
        endLasso (false);
        return true;
    }

    if (! key.getModifiers().isCommandDown())
        return false;
    switch (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code))
    {
        case 'A':
            selectAll();
            return true;
        case 'C':
            copySelection();
            return true;
        case 'X':
            cutSelection();
            return true;
        case 'V':
            pasteClipboard();
            return true;
        default:
            return false;
    }
}

bool CConsole::isInterestedInDragSource (const SourceDetails& details)
{
    const auto description = details.description.toString();
    return editMode && (description == treeDragDescription || description == kivoDragDescription);
}

void CConsole::itemDragEnter (const SourceDetails& details)
{
    dragHoverDescription = details.description.toString();
    dragHoverControl = 0;
    repaint();
}

void CConsole::itemDragMove (const SourceDetails& details)
{
    const auto at = details.localPosition;
    const int n = getControlNumber (hitTestKivo (at.x, at.y, nullptr));
    if (n == dragHoverControl)
        return;
    dragHoverControl = n;
    repaint();
}

void CConsole::itemDragExit (const SourceDetails&)
{
    dragHoverDescription.clear();
    dragHoverControl = 0;
    repaint();
}

void CConsole::itemDropped (const SourceDetails& details)
{
    // A source that went away during the drag leaves nothing to drop; the hints go all the same.
    if (auto* source = details.sourceComponent.get())
    {
        const auto description = details.description.toString();
        if (description == treeDragDescription && dragHoverControl != 0)
            dropTreeItems (dynamic_cast<juce::TreeView*> (source), dragHoverControl);
        else if (description == kivoDragDescription)
            dropKivos (dragHoverControl);
    }
    dragHoverDescription.clear();
    dragHoverControl = 0;
    repaint();
}
