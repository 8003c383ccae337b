#pragma once

#include <QWidget>

class DLFormatItem;
class MyPushButton;
class QLabel;

// One format row of the quality dialog: radio mark, extension, quality tag (or
// the audio picture), resolution, codec description and size. A release
// anywhere on the row chooses it.
class SQualityItem : public QWidget
{
    Q_OBJECT
public:
    explicit SQualityItem(QWidget *parent);

    void setItemData(const QString &ext, const QString &resolution, const QString &description,
                     const QString &size, int index, bool audioOnly);
    // The radio mark and background of a chosen or unchosen row.
    void setChosen(bool chosen);

    bool inUse = false;
    DLFormatItem *format = nullptr;    // of the caller's info record, not owned
    QString resolutionText;
    MyPushButton *radioButton;
    QLabel *extLabel;
    QLabel *tagBox;
    QLabel *audioIcon;
    QLabel *tagText;
    QLabel *resolutionLabel;
    QLabel *descriptionLabel;
    QLabel *sizeLabel;

signals:
    void clicked(SQualityItem *item);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void placeLabels(bool audioOnly);
    void styleLabels(int index);
};
