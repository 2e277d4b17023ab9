#pragma once

#include <juce_graphics/juce_graphics.h>

// The one font of every LCD line, from start-up to shutdown.
void createLcdFont();
void deleteLcdFont();
const juce::Font* getLcdFont();

constexpr float lcdFontHeight = 11.35f;
