#pragma once

#include <QWidget>

class MyTempButton2;
class MyTempButton5;
class ToolPageWidget;
class VideoAddAudioWidget;
class VideoAddSubtitleWidget;
class VideoConverterWidget;
class VideoCutterWidget;
class VideoJionerWidget;
class VideoRotateWidget;
class VideoSpliterWidget;

// The toolkit page: a grid of tiles, one per tool. A tile opens its tool
// page over the grid with a back button; back stops the page's job and
// returns to the grid. The page passes the main window's layout, skin, text
// and close-down calls on to every tool page.
//
// A tool page joins with one line in the constructor:
//     rotateWidget = placePage(RotateTool, new VideoRotateWidget(this));
// A tile whose page is not placed opens nothing.
class ToolKitManagerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ToolKitManagerWidget(QWidget *parent);

    void reLayout();
    void layoutToolButtons();
    void reLoadText();
    void reLoadSkin();
    // Resets every tool page; a running job goes on.
    void resetAllTools();
    // Stops and hides the open tool page and resets them all; true when a
    // tool page was open.
    bool closeAllTools();

    QWidget *toolsGrid;
    MyTempButton5 *covertButton;
    MyTempButton5 *cutterButton;
    MyTempButton5 *joinerButton;
    MyTempButton5 *spliteButton;
    MyTempButton5 *rotateButton;
    MyTempButton5 *musicsButton;
    MyTempButton5 *downloadButton;
    MyTempButton5 *addsubtitleButton;
    MyTempButton5 *wallpaperButton;
    VideoConverterWidget *converterWidget = nullptr;
    VideoRotateWidget *rotateWidget = nullptr;
    VideoSpliterWidget *spliterWidget = nullptr;
    VideoJionerWidget *jionerWidget = nullptr;
    VideoCutterWidget *cutterWidget = nullptr;
    VideoAddAudioWidget *addAudioWidget = nullptr;
    VideoAddSubtitleWidget *addSubtitleWidget = nullptr;
    MyTempButton2 *backButton;

public slots:
    void cutterButton_slots();
    void joinerButton_slots();
    void spliteButton_slots();
    void rotateButton_slots();
    void musicsButton_slots();
    void covertButton_slots();
    void downloadButton_slots();
    void addsubtitleButton_slots();
    void wallpaperButton_slots();
    void backButton_slots();

private:
    // The page order in which every call visits the tool pages.
    enum ToolIndex { ConvertTool, RotateTool, SplitTool, JoinTool, CutTool, AddAudioTool, AddSubtitleTool, ToolCount };

    template <typename Page>
    Page *placePage(ToolIndex index, Page *page)
    {
        m_pages[index] = page;
        return page;
    }

    // The placed pages, in page order.
    QList<ToolPageWidget *> toolPages() const;
    void openTool(ToolIndex index);
    void showBackButton();
    QList<MyTempButton5 *> tilesInTextOrder() const;

    ToolPageWidget *m_pages[ToolCount] = {};
};
