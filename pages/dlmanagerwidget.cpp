#include "pages/dlmanagerwidget.h"

#include "pages/dllistwidget.h"
#include "services/settingsstore.h"
#include "widgets/mymessagedialog.h"

#include <algorithm>

DLManagerWidget::DLManagerWidget(QWidget *parent)
    : QWidget(parent)
    , dlListWidget(new DLListWidget(this))
{
    loadDownloadSettings();
}

void DLManagerWidget::loadDownloadSettings()
{
    const auto flag = [](const char *key, const char *fallback) {
        return getSettingValue(QLatin1String(key), QLatin1String(fallback)) == QLatin1String("TRUE");
    };
    convertVideo2mp4 = flag("DL_ConvertVideo2mp4", "FALSE");
    convertAudio2mp3 = flag("DL_ConvertAudio2mp3", "FALSE");
    optimizingAudio = flag("OptimizingAudio", "FALSE");
    support360VR = flag("Support360VR", "FALSE");
    privateModel = privateModel || flag("PrivateModel", "FALSE");
    autoDLEnabled = flag("AutoDL_Enabled", "FALSE");
    autoDLSubtitle = flag("AutoDL_DLSubtitle", "FALSE");
    static const char *const qualities[] = {"8192x4096", "3840x2160", "1920x1440", "1920x1080",
                                            "1080x720",  "640x480",   ""};
    autoDLQuality = QLatin1String(
        qualities[std::clamp(getSettingValue(QStringLiteral("AutoDL_DLQuatily"), QStringLiteral("6")).toInt(), 0, 6)]);
    autoDLSubtitleLang = getSettingValue(QStringLiteral("AutoDL_DLSubtitleLang"));
    autoReDownload = flag("AutoReDownload", "TRUE");
}

void DLManagerWidget::updateStatusInfo()
{
}

void DLManagerWidget::layoutChildren()
{
}

void DLManagerWidget::applyIcons()
{
}

void DLManagerWidget::retranslateAndReload()
{
}

bool DLManagerWidget::confirmExit()
{
    if (downloadingCount <= 0)
        return true;
    MyMessageDialog dialog;
    dialog.setMessage(tr("There are some tasks running, do you want to exit application?"));
    dialog.setButtonTexts(tr("No"), tr("Yes"));
    dialog.exec();
    return dialog.okClicked;
}

void DLManagerWidget::startLoadingDatabase()
{
}
