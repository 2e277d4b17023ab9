#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

// Gives a window on the desktop its icon at several sizes, so that the desktop shows a picture
// drawn for each place (title bar, task bar, window switcher) instead of scaling one. On X11 all
// of them go into the window's _NET_WM_ICON, smallest first, and the 64-pixel one (or else the
// largest) into its window manager hints; elsewhere the window takes the largest. A window not on
// the desktop, or no pictures, leaves everything as it is.
void setWindowIcons (juce::Component& window, const std::vector<juce::Image>& icons);

// The program's own icon at every size it is drawn at, smallest first, from the embedded
// pictures: no file is needed at run time.
std::vector<juce::Image> getProgramIcons();
// Those pictures as the PNG files they are embedded from, in the same order.
std::vector<std::pair<const char*, int>> getProgramIconFiles();
