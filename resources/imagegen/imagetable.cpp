/*
 * Builds the picture table once, on the first call to imageTable(), and returns that same vector
 * on every later call. The hand-written entries come first. Each of them lists its cells by pixel
 * position. The single-cell pictures made by whole() follow. The numbered sets go last, appended
 * in group order. Entries keep this order wherever the table is walked, such as in the resource
 * list.
 */
#include "imagetable.h"

namespace {

// One cell at (0, 0) with the picture's own width and height, so the glyph is drawn over the whole
// image. The look is Normal unless one is given.
ImageEntry whole(const std::string &name, int width, int height, Frame frame, Glyph glyph, Look look = Look::Normal)
{
    return {name, width, height, frame, {{0, 0, width, height, glyph, look}}};
}

// A set of whole pictures numbered from 1, one look each, such as
// "close/min1.png" to "close/min4.png".
std::vector<ImageEntry> numbered(const std::string &stem, Glyph glyph, Frame frame, const std::vector<Look> &looks)
{
    // The look at index i becomes file number i + 1. Every file is 32 by 32. For example,
    // "close/close" with Normal, Hover and Pressed gives close1 as Normal, close2 as Hover and
    // close3 as Pressed.
    std::vector<ImageEntry> entries;
    for (size_t i = 0; i < looks.size(); ++i)
        entries.push_back(whole(stem + std::to_string(i + 1) + ".png", 32, 32, frame, glyph, looks[i]));
    return entries;
}

// Each cell reads as x, y, width, height, glyph and look, in pixels of its sheet. In
// "minclose.png" (86 by 56), the menu sits at x 5 and the close mark at x 55. The normal row is at
// y 0 and the hover row at y 28. Each cell is 26 square, so the hover row ends at 54, inside the
// height of 56.
std::vector<ImageEntry> buildTable()
{
    std::vector<ImageEntry> table = {
        {"minclose.png", 86, 56, Frame::Round,
         {{5, 0, 26, 26, Glyph::Menu, Look::Normal},
          {5, 28, 26, 26, Glyph::Menu, Look::Hover},
          {55, 0, 26, 26, Glyph::Close, Look::Normal},
          {55, 28, 26, 26, Glyph::Close, Look::Hover}}},
        {"redl.png", 124, 40, Frame::Round,
         {{2, 0, 40, 40, Glyph::Redownload, Look::Normal},
          {42, 0, 40, 40, Glyph::Redownload, Look::Hover},
          {82, 0, 40, 40, Glyph::Redownload, Look::Pressed}}},
        {"pausebtn.png", 130, 48, Frame::Round,
         {{7, 5, 40, 40, Glyph::Pause, Look::Normal},
          {47, 5, 40, 40, Glyph::Pause, Look::Hover},
          {87, 5, 40, 40, Glyph::Pause, Look::Pressed}}},
        {"openbtn.png", 108, 212, Frame::Round,
         {{54, 2, 52, 52, Glyph::Open, Look::Normal},
          {54, 54, 52, 52, Glyph::Open, Look::Hover},
          {54, 106, 52, 52, Glyph::Open, Look::Pressed},
          {54, 158, 52, 52, Glyph::Open, Look::Disabled}}},
        {"radio.png", 44, 60, Frame::Plain,
         {{4, 22, 16, 16, Glyph::RadioChecked, Look::Normal},
          {4, 40, 16, 16, Glyph::RadioChecked, Look::Pressed},
          {23, 22, 16, 16, Glyph::Radio, Look::Normal},
          {23, 40, 16, 16, Glyph::Radio, Look::Pressed}}},
        {"tools.png", 884, 322, Frame::Tile,
         {{116, 11, 95, 95, Glyph::Cut, Look::Normal},
          {22, 10, 95, 95, Glyph::Cut, Look::Hover},
          {208, 11, 95, 95, Glyph::Cut, Look::Disabled},
          {405, 16, 94, 94, Glyph::Join, Look::Normal},
          {314, 15, 94, 94, Glyph::Join, Look::Hover},
          {497, 16, 94, 94, Glyph::Join, Look::Disabled},
          {681, 18, 94, 94, Glyph::Split, Look::Normal},
          {590, 17, 94, 94, Glyph::Split, Look::Hover},
          {772, 18, 94, 94, Glyph::Split, Look::Disabled},
          {695, 225, 94, 94, Glyph::Rotate, Look::Normal},
          {602, 224, 94, 94, Glyph::Rotate, Look::Hover},
          {787, 225, 94, 94, Glyph::Rotate, Look::Disabled},
          {415, 223, 94, 94, Glyph::AddAudio, Look::Normal},
          {323, 222, 94, 94, Glyph::AddAudio, Look::Hover},
          {508, 223, 94, 94, Glyph::AddAudio, Look::Disabled}}},
        {"converttool.png", 568, 98, Frame::Tile,
         {{5, 2, 94, 94, Glyph::Convert, Look::Normal},
          {97, 1, 94, 94, Glyph::Convert, Look::Hover},
          {189, 2, 94, 94, Glyph::Convert, Look::Disabled},
          {288, 2, 94, 94, Glyph::Download, Look::Normal},
          {380, 1, 94, 94, Glyph::Download, Look::Hover},
          {472, 2, 94, 94, Glyph::Download, Look::Disabled}}},
        whole("subtitle.png", 80, 80, Frame::Tile, Glyph::Subtitle),
        whole("setting1.png", 72, 72, Frame::Plain, Glyph::Settings),
        whole("setting2.png", 72, 72, Frame::Plain, Glyph::Settings, Look::Hover),
        whole("arrowDown.png", 16, 16, Frame::Plain, Glyph::ArrowDown),
        whole("arrowtest.png", 16, 16, Frame::Plain, Glyph::ItemMarker),
        whole("audio.png", 36, 30, Frame::Plain, Glyph::Audio),
        whole("image.png", 320, 180, Frame::Plain, Glyph::Thumbnail),
        whole("pc.png", 348, 270, Frame::Plain, Glyph::EmptyDownloads),
        whole("file1.png", 348, 270, Frame::Plain, Glyph::EmptyFiles),
        whole("program.png", 256, 256, Frame::Plain, Glyph::ProgramIcon),
        whole("splash.png", 520, 320, Frame::Plain, Glyph::Splash),
        whole("small_loadimg2.gif", 40, 40, Frame::Plain, Glyph::Spinner),
    };
    // Following this order, checked1 and uncheck1 are Normal, 2 is Hover, 3 is Pressed and 4 is
    // Disabled.
    const std::vector<Look> allLooks = {Look::Normal, Look::Hover, Look::Pressed, Look::Disabled};
    // The min and max sets start with Disabled, so min1 is disabled and min4 is normal. The close
    // set has no Disabled look, so it makes only three files.
    const std::vector<std::vector<ImageEntry>> groups = {
        numbered("close/min", Glyph::Minimize, Frame::Round, {Look::Disabled, Look::Hover, Look::Pressed, Look::Normal}),
        numbered("close/max", Glyph::Maximize, Frame::Round, {Look::Disabled, Look::Hover, Look::Pressed, Look::Normal}),
        numbered("close/close", Glyph::Close, Frame::RoundDanger, {Look::Normal, Look::Hover, Look::Pressed}),
        numbered("check/checked", Glyph::CheckboxChecked, Frame::Plain, allLooks),
        numbered("check/uncheck", Glyph::Checkbox, Frame::Plain, allLooks),
    };
    // The numbered files are appended after "small_loadimg2.gif", in the order of the groups
    // above.
    for (const auto &group : groups)
        table.insert(table.end(), group.begin(), group.end());
    return table;
}

} // namespace

const std::vector<ImageEntry> &imageTable()
{
    // A function-local static is built on the first call, and C++ makes that first initialisation
    // happen once even across threads.
    static const std::vector<ImageEntry> table = buildTable();
    return table;
}
