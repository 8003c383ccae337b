#pragma once

#include <QMetaType>

#include <memory>

class MyTempButton2;
class ToolPageWidget;

// The seven tool pages, for tests that run one table over all of them.
enum class Page { Convert, Rotate, AddAudio, Cut, Split, AddSubtitle, Join };
Q_DECLARE_METATYPE(Page)

// A page's picks: its video (the join's clips), or its second file (the
// sound, the subtitle).
enum class Pick { First, Second };
Q_DECLARE_METATYPE(Pick)

// A new page of that kind, without a parent.
std::unique_ptr<ToolPageWidget> makeToolPage(Page kind);
// The button of the page's pick; null for a second pick it does not have.
MyTempButton2 *pickButton(ToolPageWidget *page, Page kind, Pick pick);
