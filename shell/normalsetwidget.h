#pragma once

#include <QWidget>

class MyLabel;
class MyTempButton2;
class QCheckBox;
class QComboBox;
class QLabel;

// The "Normal" page: the everyday options. It keeps no values of its own:
// every control shows a live value of the download page, the main window or
// the skin, and every change goes to that value and to the settings store.
class NormalSetWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NormalSetWidget(QWidget *parent);

    void updateLayout();
    void applySkin();

    MyLabel *finishedLabel;
    QComboBox *finishedActionComboBox;
    QCheckBox *autoCheckUpdateBox;
    QCheckBox *autoReDownloadBox;
    QCheckBox *outmp4CheckBox;
    QCheckBox *outmp3CheckBox;
    QCheckBox *optimizingAudioBox;
    QCheckBox *vrvideoconvertmkvBox;
    QCheckBox *privacymodeCheckBox;
    QLabel *countLabel;
    QComboBox *countComboBox;
    QLabel *langLabel;
    QComboBox *langComboBox;
    QLabel *uicolorLabel;
    QComboBox *uicolorComboBox;
    QLabel *outputLabel;
    QLabel *outputPathLabel;
    MyTempButton2 *outputSelectButton;

public slots:
    void finishedActionComboBox_currentIndexChanged_slots();
    void autoCheckUpdateBox_slots();
    void autoReDownloadBox_slots();
    void outputSelectButton_slots();
    void countComboBox_slots();
    void outmp4CheckBox_slots();
    void outmp3CheckBox_slots();
    void langComboBox_slots();
    void optimizingAudioBox_slots();
    void vrvideoconvertmkvBox_slots();
    void privacymodeCheckBox_slots();
    void uicolorComboBox_slots();

private:
    // Sizes caption to its text and puts partner 10 units to its right.
    static void fitCaption(QLabel *caption, QWidget *partner, const QString &text);
    void skinCheckBoxes();
    void skinOutputRow();
    void fillCombos();
    int currentColorChoice() const;
};
