#pragma once

#include <string>
#include <vector>

// Every picture under ":/images/" that the program names, with the cells
// that its users cut from it. The generator draws from this table and the
// tests check the built resources against it.

enum class Glyph {
    Menu, Close, Minimize, Maximize, Redownload, Pause, Open,
    Checkbox, CheckboxChecked, Radio, RadioChecked, ArrowDown, ItemMarker,
    Audio, Settings, Thumbnail, EmptyDownloads, EmptyFiles,
    Cut, Join, Split, Rotate, AddAudio, Convert, Download, Subtitle,
    ProgramIcon, Splash, Spinner
};

enum class Look { Normal, Hover, Pressed, Disabled };

// How a glyph sits in its cell: a plain mark, a round button, a tile.
enum class Frame { Plain, Round, RoundDanger, Tile };

struct ImageCell
{
    int x;
    int y;
    int width;
    int height;
    Glyph glyph;
    Look look;
};

struct ImageEntry
{
    std::string name; // path below ":/images/"
    int width;
    int height;
    Frame frame;
    std::vector<ImageCell> cells;
};

const std::vector<ImageEntry> &imageTable();
