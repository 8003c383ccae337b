/*
 * Maps each Page value to its widget class, to create pages and find each one's file buttons, so
 * tests can run one table over all seven tool pages.
 */
#include "tests/toolkit/toolpagekind.h"

#include "toolkit/videoaddaudiowidget.h"
#include "toolkit/videoaddsubtitlewidget.h"
#include "toolkit/videoconverterwidget.h"
#include "toolkit/videocutterwidget.h"
#include "toolkit/videojionerwidget.h"
#include "toolkit/videorotatewidget.h"
#include "toolkit/videospliterwidget.h"

std::unique_ptr<ToolPageWidget> makeToolPage(Page kind)
{
    switch (kind) {
    case Page::Convert: return std::make_unique<VideoConverterWidget>(nullptr);
    case Page::Rotate: return std::make_unique<VideoRotateWidget>(nullptr);
    case Page::AddAudio: return std::make_unique<VideoAddAudioWidget>(nullptr);
    case Page::Cut: return std::make_unique<VideoCutterWidget>(nullptr);
    case Page::Split: return std::make_unique<VideoSpliterWidget>(nullptr);
    case Page::AddSubtitle: return std::make_unique<VideoAddSubtitleWidget>(nullptr);
    case Page::Join: return std::make_unique<VideoJionerWidget>(nullptr);
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

MyTempButton2 *pickButton(ToolPageWidget *page, Page kind, Pick pick)
{
    // Both two-file pages share TwoFilePageWidget, whose second button is addaudioButton on the
    // subtitle page too.
    if (kind == Page::AddAudio || kind == Page::AddSubtitle) {
        auto *twoFiles = static_cast<TwoFilePageWidget *>(page);
        return pick == Pick::First ? twoFiles->addfileButton : twoFiles->addaudioButton;
    }
    // Other pages have one file button, so a second pick has none.
    if (pick == Pick::Second)
        return nullptr;
    // The static casts rely on kind naming the page's real class, as it does for a page made by
    // makeToolPage with the same kind.
    switch (kind) {
    case Page::Convert: return static_cast<VideoConverterWidget *>(page)->addfileButton;
    case Page::Rotate: return static_cast<VideoRotateWidget *>(page)->addfileButton;
    case Page::Cut: return static_cast<VideoCutterWidget *>(page)->addfileButton;
    case Page::Split: return static_cast<VideoSpliterWidget *>(page)->addfileButton;
    case Page::Join: return static_cast<VideoJionerWidget *>(page)->addfileButton;
    default: return nullptr;
    }
}
