#pragma once

#include <vector>

// What a drag from the instrument tree carries: its selected nodes, in the tree's order. An
// instrument index of -1 stands for every global instrument (whatever the parameter index); a
// parameter index of -1 for every parameter of the instrument.
struct CParameterPick
{
    int instrumentIndex = -1;
    int parameterIndex = -1;
};

// Implemented by the tree view a "CTreeDragItem" drag starts from.
class CParameterSource
{
public:
    virtual ~CParameterSource() = default;
    virtual std::vector<CParameterPick> getPickedParameters() const = 0;
};
