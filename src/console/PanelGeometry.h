#pragma once

// Where everything sits on the console panel, in panel pixels: shared by the panel itself and the
// generator that draws its artwork, so that pictures and widgets cannot drift apart.
namespace panel
{
constexpr int width = 428, height = 675;

inline constexpr int kivoColumnX[] = { 28, 76, 123, 171, 219, 266, 314, 362 };
inline constexpr int kivoRowY[] = { 178, 300, 423, 545 };

inline constexpr int lcdY[] = { 71, 250, 373, 495 }; // the upper line of each LCD
constexpr int lcdX = 27, lcdWidth = 378, lcdLineHeight = 13;

// Image: 0 plain button, 1-4 up, down, left and right arrows. Mode: 1 toggle, 2 momentary.
struct Switch
{
    int id;
    const char* name;
    int x, y, image, mode;
};

inline constexpr Switch switches[] = {
    { 0, "Split", 28, 640, 0, 1 },
    { 3, "Lock Upper", 63, 606, 0, 1 },
    { 4, "Lock Lower", 63, 640, 0, 1 },
    { 5, "", 97, 606, 0, 1 },
    { 6, "", 131, 606, 0, 1 },
    { 7, "Display Values", 97, 640, 0, 1 },
    { 8, "Run/Edit", 131, 640, 0, 1 },
    { 9, "Layout Left", 241, 605, 3, 2 },
    { 10, "Layout Right", 285, 605, 4, 2 },
    { 11, "Param Left", 241, 639, 3, 2 },
    { 12, "Param Right", 285, 639, 4, 2 },
    { 13, "Shift", 164, 606, 0, 2 },
    { 14, "Toggle Names", 198, 606, 0, 2 },
    { 15, "Toggle Values", 164, 640, 0, 2 },
    { 16, "", 198, 640, 0, 2 },
    { 17, "Bank Up", 359, 593, 1, 2 },
    { 18, "Bank Down", 359, 639, 2, 2 },
    { 19, "Previous Page", 332, 617, 3, 2 },
    { 20, "Next Page", 386, 617, 4, 2 },
};

struct Lamp
{
    const char* name;
    int x, y;
    bool red;
};

inline constexpr Lamp lamps[] = {
    { "Split 1/3 LED", 35, 605, false }, { "Split 2/2 LED", 35, 619, false },
    { "Split 3/1 LED", 35, 633, false }, { "Upper Lock LED", 70, 601, false },
    { "Lower Lock LED", 70, 635, true }, { "Marker LED", 104, 601, false },
    { "Track LED", 138, 601, false },    { "Chan Strip LED", 104, 635, false },
    { "Function LED", 138, 635, false },
};

// The texts the panel prints itself; the artwork keeps their boxes plain.
struct Label
{
    const char* text;
    int x, y, width;
    bool leftAligned;
};

constexpr int labelHeight = 8;

inline constexpr Label labels[] = {
    { "SPLIT", 25, 588, 28, false },      { "1/3", 41, 603, 12, true },
    { "2/2", 41, 617, 12, true },         { "3/1", 41, 631, 12, true },
    { "SELECT", 25, 659, 28, false },     { "LOCK", 56, 588, 32, false },
    { "UPPER", 56, 625, 32, false },      { "LOWER", 56, 659, 32, false },
    { "FUNCTIONS", 91, 588, 64, false },  { "MARKER", 89, 625, 32, false },
    { "TRACK", 124, 625, 32, false },     { "VALUES", 89, 659, 32, false },
    { "RUN/EDIT", 124, 659, 32, false },  { "MODIFIERS", 157, 588, 64, false },
    { "SHIFT", 159, 625, 30, false },     { "OPTION", 191, 625, 32, false },
    { "CONTROL", 159, 659, 30, false },   { "CMD/ALT", 191, 659, 32, false },
    { "PARAMETER", 245, 588, 64, false }, { "LAYOUT", 261, 598, 28, false },
    { "SINGLE", 261, 632, 28, false },    { "BANK UP", 348, 586, 48, false },
    { "PAGE L", 330, 641, 28, false },    { "PAGE R", 384, 641, 28, false },
    { "BANK DOWN", 348, 662, 48, false },
};
} // namespace panel
