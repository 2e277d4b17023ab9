#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <string>
#include <utility>

// juce::var as strict JSON on one line: juce::JSON writes escapes a strict reader refuses (\a)
// and turns every non-ASCII character into \u escapes; here text stays UTF-8 and only what JSON
// requires, and what a terminal would act on, is escaped. Objects keep their properties' order.
namespace jsonout
{
// UTF-8.
std::string toString (const juce::var& value);

// An object of these properties, in this order.
juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties);
} // namespace jsonout
