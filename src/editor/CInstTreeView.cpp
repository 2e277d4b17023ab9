/*
 * Fills a tree of instruments and parameters as its nodes are opened, and turns clicks, keys and
 * drags on it into a selection that the tab displays and a drop can collect. A node carries only
 * an instrument index and a parameter index, with -1 combinations marking the root, "Globals" and
 * whole instruments, and the data is looked up in the instrument list when needed. Row components
 * change the selected state kept by the tree items, then updateDetails works out what that
 * selection means and passes it to the tab.
 */
#include "CInstTreeView.h"

#include "CInstrumentTabComp.h"
#include "console/CConsole.h"
#include "instruments/CInstrumentList.h"
#include "report/Alerts.h"

namespace
{
const juce::Colour selectionBlue (0xff0000ff);

// Every node below this one, at any depth, loses its selection.
void deselectDescendants (juce::TreeViewItem& item)
{
    // Only children that already exist are visited; a node that was never opened has none and so
    // nothing to deselect.
    for (int i = 0; i < item.getNumSubItems(); ++i)
        if (auto* child = item.getSubItem (i))
        {
            child->setSelected (false, false, juce::dontSendNotification);
            deselectDescendants (*child);
        }
}
} // namespace

// ---- Nodes ----

CInstTreeViewItem::CInstTreeViewItem (CInstTreeView* viewToUse, CInstTreeViewItem* parent,
                                      const juce::String& nodeName, int instrument, int parameter)
    : view (viewToUse), parentItem (parent), name (nodeName), instrumentIndex (instrument),
      parameterIndex (parameter)
{
}

// addSubItem takes ownership, so the returned pointer is only for looking at the child and must
// not be deleted by the caller.
CInstTreeViewItem* CInstTreeViewItem::addChild (const juce::String& childName, int childInstrument,
                                                int childParameter)
{
    auto* child =
        createChecked<CInstTreeViewItem> (false, view, this, childName, childInstrument, childParameter);
    if (child != nullptr)
        addSubItem (child);
    return child;
}

std::unique_ptr<juce::Component> CInstTreeViewItem::createItemComponent()
{
    return std::unique_ptr<juce::Component> (createChecked<CInstTreeItemComp> (false, *this));
}

// Parameters are leaves and "Globals" is filled together with the root, so two kinds of node
// remain. One that ended up without children is tried again the next time it opens.
void CInstTreeViewItem::itemOpennessChanged (bool isNowOpen)
{
    // Closing keeps the children; opening fills a node only once.
    if (! isNowOpen || getNumSubItems() > 0)
        return;
    if (isRoot())
        fillRoot();
    else if (isInstrument())
        fillInstrument();
}

// The parameter's position in params becomes the node's parameterIndex, which getSelectionDetails
// later uses to find the parameter again.
void CInstTreeViewItem::fillInstrument()
{
    const auto* instrument = getInstrumentList().getInstrument (instrumentIndex);
    if (instrument == nullptr)
        return;
    for (int p = 0; p < (int) instrument->params.size(); ++p)
        addChild (instrument->params[(size_t) p].FunctionName, instrumentIndex, p);
}

// Puts "Globals" first and the console's instruments after it. The two lists are not compared, so
// an instrument found in both gets a node in each place.
void CInstTreeViewItem::fillRoot()
{
    const auto& list = getInstrumentList();

    // The pair -1 and 0 is what isGlobals looks for. The node is held here until it has a child:
    // without any it is destroyed at the end of the method and no empty "Globals" appears.
    std::unique_ptr<CInstTreeViewItem> globals (
        createChecked<CInstTreeViewItem> (false, view, this, "Globals", -1, 0));
    if (globals != nullptr)
    {
        for (const auto& id : list.getGlobalIDs())
        {
            const int k = list.indexOfInstrument (id);
            if (const auto* instrument = list.getInstrument (k))
                globals->addChild (instrument->getDisplayName(), k, -1);
        }
        if (globals->getNumSubItems() > 0)
            addSubItem (globals.release());
    }

    const auto* console =
        view != nullptr && view->getTab() != nullptr ? view->getTab()->getConsole() : nullptr;
    if (console == nullptr)
        return;
    for (const int k : console->consoleInstruments)
        if (const auto* instrument = list.getInstrument (k))
            addChild (instrument->getDisplayName(), k, -1);
}

// ---- Row components ----

CInstTreeItemComp::CInstTreeItemComp (CInstTreeViewItem& nodeToShow) : node (nodeToShow)
{
    setName (node.name);
}

std::unique_ptr<juce::Image> CInstTreeItemComp::makeDragImage()
{
    // The image starts out transparent. The border of 2 pixels lies inside the 24 x 8 area and
    // leaves 20 x 4 of the paler fill visible.
    std::unique_ptr<juce::Image> image (createChecked<juce::Image> (false, juce::Image::ARGB, 24, 8, true));
    if (image == nullptr)
        return nullptr;
    juce::Graphics g (*image);
    const auto area = image->getBounds().toFloat();
    g.setColour (selectionBlue.withAlpha (0.15f));
    g.fillRect (area);
    g.setColour (selectionBlue.withAlpha (0.6f));
    g.drawRect (area, 2.0f);
    return image;
}

void CInstTreeItemComp::paint (juce::Graphics& g)
{
    if (node.isSelected())
        g.fillAll (selectionBlue.withAlpha (0.2f));
    g.setColour (juce::Colours::black);
    g.setFont ((float) getHeight() * 0.7f);
    g.drawText (node.name, 4, 0, getWidth() - 4, getHeight(), juce::Justification::centredLeft, true);
}

void CInstTreeItemComp::updateDetails()
{
    if (auto* tree = dynamic_cast<CInstTreeView*> (node.getOwnerView()))
        tree->updateDetails();
}

// A plain press on an unselected row selects it alone, and Ctrl or Shift adds it; Shift selects no
// range. Ctrl on a selected row takes it out. Adding a parameter while its instrument is selected
// drops the instrument, so getPickedParameters does not return both.
void CInstTreeItemComp::mouseDown (const juce::MouseEvent& e)
{
    const bool ctrl = e.mods.isCommandDown();
    if (node.isSelected())
    {
        if (! ctrl)
        {
            // Decided at mouse-up, so that a drag keeps the whole selection.
            pendingSelect = true;
            return;
        }
        node.setSelected (false, false);
    }
    else if (ctrl || e.mods.isShiftDown())
    {
        // A node is never selected together with its ancestors or descendants.
        for (auto* above = node.getParentItem(); above != nullptr; above = above->getParentItem())
            above->setSelected (false, false);
        deselectDescendants (node);
        node.setSelected (true, false);
    }
    else
    {
        node.setSelected (true, true);
    }
    updateDetails();
}

// A selected row was pressed and released without a drag: now the other rows lose their selection.
void CInstTreeItemComp::mouseUp (const juce::MouseEvent&)
{
    if (! pendingSelect)
        return;
    pendingSelect = false;
    node.setSelected (true, true);
    updateDetails();
}

void CInstTreeItemComp::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mouseWasDraggedSinceMouseDown())
        return;
    // The press has become a drag, so mouseUp must no longer reduce the selection to this row.
    pendingSelect = false;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    auto* tree = node.getOwnerView();
    // Only a real press can carry a drag (a made-up event cannot), and only one at a time.
    if (container == nullptr || tree == nullptr || container->isDragAndDropActive() ||
        ! e.source.isDragging())
        return;
    const auto image = makeDragImage();
    // The tree is named as the source instead of this row, since the drag stands for all selected
    // nodes and the tree is what can list them.
    container->startDragging (CInstTreeView::dragDescription, tree,
                              juce::ScaledImage (image != nullptr ? *image : juce::Image()), false);
}

// ---- The tree ----

CInstTreeView::CInstTreeView (CInstrumentTabComp* tabToUse)
    : juce::TreeView ("Instrument Tree"), tab (tabToUse)
{
    setMultiSelectEnabled (true);
    setColour (juce::TreeView::backgroundColourId, juce::Colours::white);
}

CInstTreeViewItem* CInstTreeView::getSelectedNode (int index) const
{
    return dynamic_cast<CInstTreeViewItem*> (getSelectedItem (index));
}

// Counts how often the instrument changes along the selection and stops at two. Selected nodes of
// instruments 3, 3, 3 give one change and show instrument 3; 3, 5 gives two and shows nothing. As
// last starts at -1, a leading "Globals" node is not counted, and alone it gives no change and an
// empty result.
CInstTreeView::CDetails CInstTreeView::getSelectionDetails() const
{
    const int n = getNumSelectedItems();
    int last = -1, changes = 0;
    for (int i = 0; i < n && changes < 2; ++i)
        if (const auto* selected = getSelectedNode (i))
            if (selected->instrumentIndex != last)
            {
                last = selected->instrumentIndex;
                ++changes;
            }

    CDetails details;
    if (changes != 1)
        return details;
    details.instrument = getInstrumentList().getInstrument (last);
    if (details.instrument == nullptr || n != 1)
        return details;
    if (const auto* only = getSelectedNode (0))
        details.parameter = details.instrument->getParam (only->parameterIndex);
    return details;
}

// An empty result is passed on as well, as two nulls, so that the tab does not keep showing an
// earlier selection.
void CInstTreeView::updateDetails()
{
    if (tab == nullptr)
        return;
    const auto details = getSelectionDetails();
    tab->showInstrument (details.instrument, details.parameter);
}

// The index pairs are passed on unfiltered: an instrument node gives parameter -1, and "Globals"
// gives instrument -1 with parameter 0, so the receiver has to handle both.
std::vector<CParameterPick> CInstTreeView::getPickedParameters() const
{
    std::vector<CParameterPick> picks;
    for (int i = 0; i < getNumSelectedItems(); ++i)
        if (const auto* selected = getSelectedNode (i))
            picks.push_back ({ selected->instrumentIndex, selected->parameterIndex });
    return picks;
}

// The base class goes first because it moves the selection that updateDetails then reads. The
// details are refreshed for these navigation keys whether or not the base class used the key.
bool CInstTreeView::keyPressed (const juce::KeyPress& key)
{
    const bool used = juce::TreeView::keyPressed (key);
    for (const int code : { juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey, juce::KeyPress::endKey,
                            juce::KeyPress::homeKey, juce::KeyPress::upKey, juce::KeyPress::downKey,
                            juce::KeyPress::leftKey, juce::KeyPress::rightKey })
        if (key.getKeyCode() == code)
        {
            updateDetails();
            break;
        }
    return used;
}
