#pragma once

#include "CMask.h"
#include "CParam.h"
#include "XmlReading.h"

// How the definition loader reads a record, for whatever else must read it the same way (the
// strict check). Fields by the last child element of each name, in any letter case.
namespace definitionrules
{
// Name, Source and geometry; the checksum kind and the derived masks are left as they are.
void readMaskFields (const xmlread::CElement& element, CMask& mask);
// ParamID, FunctionName, Message, ReceiveMessage and the range; the attributes are left to the
// caller.
void readParamFields (const xmlread::CElement& element, CParam& param);

// The first field whose absence makes the loader drop a parameter; null when there is none.
inline const char* missingParamField (const CParam& param)
{
    if (param.ParamID.isEmpty())
        return "ParamID";
    if (param.FunctionName.isEmpty())
        return "FunctionName";
    return nullptr;
}
} // namespace definitionrules
