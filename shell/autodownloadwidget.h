#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

// The "Auto Download" page: automatic download with a preferred quality and
// optional subtitles, instead of the quality and playlist dialogs. Every
// change is stored at once and the download page re-reads its settings.
class AutoDownloadWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AutoDownloadWidget(QWidget *parent);

    void updateLayout();
    void applySkin();

    QCheckBox *enabledCheckBox;
    QCheckBox *subtitleCheckBox;
    QComboBox *subtitleComboBox;
    QLabel *quatilyLabel;
    QComboBox *quatilyComboBox;

public slots:
    void enabledCheckBox_slots();
    void subtitleCheckBox_slots();
    void quatilyComboBox_currentIndexChanged_slots();
    void subtitleComboBox_currentIndexChanged_slots();

private:
    void loadStoredValues();
    // Stores one key and lets the download page take it up at once.
    static void storeAndApply(const char *key, const QString &value);
};
