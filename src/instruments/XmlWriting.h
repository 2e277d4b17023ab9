#pragma once

#include <juce_core/juce_core.h>

namespace xmlwrite
{
// Writes the document as UTF-8 beside the target and moves it over the target, so that a crash
// or a full disk never leaves a cut-off file: the previous file stays until the new one is
// complete. False when it could not be written.
bool writeDocumentSafely (const juce::XmlElement& root, const juce::File& target);
} // namespace xmlwrite
