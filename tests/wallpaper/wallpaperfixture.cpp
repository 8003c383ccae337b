/*
 * Builds the on-disk and settings state the wallpaper tests need, and reads back what the page
 * shows. makeProgramFolder runs first: it creates the sandbox documents and a fresh program folder
 * with a data subfolder, points appDirPath at it and blanks the stored wallpaper values. placeClip
 * makes one short clip per test program and copies it wherever it is asked to. makePage builds a
 * page, and rowNames and rowPaths read the first two columns of its tree.
 */
#include "tests/wallpaper/wallpaperfixture.h"

#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "tests/support/clipmaker.h"
#include "tests/support/testsandbox.h"
#include "wallpaper/wallpapermanagerwidget.h"
#include "wallpaper/wallpapervideowidget.h"

#include <QDir>
#include <QFile>
#include <QTreeWidget>

QString WallpaperFixture::makeProgramFolder(const QString &name)
{
    TestSandbox::createDocuments();
    const QString folder = TestSandbox::makeFolder(name);
    QDir(folder).mkdir(QStringLiteral("data"));
    appDirPath = folder;
    for (const char *key : {"WallpaperCurrentVideo", "WallpaperKeepAudio", "WallpaperCurrentTpye", "WallpaperEnable"})
        setSettingValue(QLatin1String(key), QString());
    return folder;
}

bool WallpaperFixture::placeClip(const QString &path)
{
    // The clip is made once and its path kept in a static, so later calls only copy it; if making
    // fails, clip stays empty and the next call tries again.
    static QString clip;
    if (clip.isEmpty()) {
        ClipMaker::Options options;
        options.durationSeconds = 1;
        options.size = QSize(64, 48);
        const QString made = TestSandbox::makeFolder(QStringLiteral("clip-source")) + QStringLiteral("/clip.mp4");
        if (!ClipMaker::make(made, options))
            return false;
        clip = made;
    }
    // QFile::copy does not overwrite, so this returns false when path already exists or its folder
    // is missing.
    return QFile::copy(clip, path);
}

QString WallpaperFixture::wallpaperFolder()
{
    return WallpaperVideoWidget::wallpaperFolder();
}

WallpaperManagerWidget *WallpaperFixture::makePage()
{
    // The page has no parent, so the caller owns it and must delete it; layout, skin, text and
    // list loading run in that order.
    auto *page = new WallpaperManagerWidget(nullptr);
    page->resize(1000, 620);
    page->reLayout();
    page->reLoadSkin();
    page->reLoadText();
    page->reloadVideoList();
    return page;
}

QStringList WallpaperFixture::rowNames(const WallpaperVideoWidget *page)
{
    QStringList names;
    // Column 0 holds the shown name, and rowPaths reads the path from column 1.
    for (int i = 0; i < page->video_listTreeWidget->topLevelItemCount(); ++i)
        names << page->video_listTreeWidget->topLevelItem(i)->text(0);
    return names;
}

QStringList WallpaperFixture::rowPaths(const WallpaperVideoWidget *page)
{
    QStringList paths;
    for (int i = 0; i < page->video_listTreeWidget->topLevelItemCount(); ++i)
        paths << page->video_listTreeWidget->topLevelItem(i)->text(1);
    return paths;
}
