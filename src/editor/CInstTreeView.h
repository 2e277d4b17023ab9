#pragma once

#include "console/CParameterSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class CInstrument;
class CInstrumentTabComp;
class CInstTreeView;
struct CParam;

// One node of the instrument tree: the hidden root, "Globals", an instrument or a parameter.
class CInstTreeViewItem : public juce::TreeViewItem
{
public:
    CInstTreeViewItem (CInstTreeView* view, CInstTreeViewItem* parentItem, const juce::String& name,
                       int instrumentIndex, int parameterIndex);

    static constexpr int rowHeight = 20;

    bool isRoot() const { return instrumentIndex == -1 && parameterIndex == -1; }
    bool isGlobals() const { return instrumentIndex == -1 && parameterIndex == 0; }
    bool isInstrument() const { return instrumentIndex >= 0 && parameterIndex == -1; }

    // Adds a node below this one; null (reported) when it cannot be made.
    CInstTreeViewItem* addChild (const juce::String& childName, int childInstrument, int childParameter);

    // TreeViewItem.
    bool mightContainSubItems() override { return parameterIndex == -1 || instrumentIndex == -1; }
    juce::String getUniqueName() const override { return name; }
    int getItemHeight() const override { return rowHeight; }
    std::unique_ptr<juce::Component> createItemComponent() override;
    void itemOpennessChanged (bool isNowOpen) override;
    void paintItem (juce::Graphics&, int, int) override {}

    CInstTreeView* view;
    CInstTreeViewItem* parentItem;
    juce::String name;
    int instrumentIndex;
    int parameterIndex;

private:
    void fillRoot();
    void fillInstrument();

    JUCE_DECLARE_NON_COPYABLE (CInstTreeViewItem)
};

// Draws one node and turns the mouse on it into selections and drags.
class CInstTreeItemComp : public juce::Component
{
public:
    explicit CInstTreeItemComp (CInstTreeViewItem& node);

    // The 24 x 8 picture that follows the mouse while tree nodes are dragged; null when it could
    // not be made.
    static std::unique_ptr<juce::Image> makeDragImage();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    CInstTreeViewItem& getNode() const { return node; }
    bool isSelectPending() const { return pendingSelect; }

private:
    void updateDetails();

    CInstTreeViewItem& node;
    bool pendingSelect = false;
};

// The tree of the instruments that can be assigned: what the "Assignments" tab shows and where
// parameters are dragged from.
class CInstTreeView : public juce::TreeView, public CParameterSource
{
public:
    explicit CInstTreeView (CInstrumentTabComp* tab);

    static inline const juce::String dragDescription { "CTreeDragItem" };

    struct CDetails
    {
        CInstrument* instrument = nullptr;
        const CParam* parameter = nullptr;
    };
    // What the selection shows: one instrument's nodes show it, a single parameter node also
    // the parameter; anything else nothing.
    CDetails getSelectionDetails() const;
    // Shows them in the tab.
    void updateDetails();

    // The selected nodes, in the tree's order.
    std::vector<CParameterPick> getPickedParameters() const override;
    CInstTreeViewItem* getSelectedNode (int index) const;

    bool keyPressed (const juce::KeyPress& key) override;

    CInstrumentTabComp* getTab() const { return tab; }

private:
    CInstrumentTabComp* tab;

    JUCE_DECLARE_NON_COPYABLE (CInstTreeView)
};
