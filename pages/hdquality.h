#pragma once

#include <QWidget>

class MyPushButton;
class QLabel;

// One target quality of the playlist dialog, and the button that shows the
// current one: radio mark, quality tag (or the audio picture), "w x h" text,
// container and note. A release anywhere on the row chooses it.
class HDquality : public QWidget
{
    Q_OBJECT
public:
    explicit HDquality(QWidget *parent);

    void setItemData(const QString &formatId, const QString &extText, const QString &sizeText,
                     const QString &noteText, int index, bool audioOnly);
    // Radio sprite column: 23 for a row, 4 for the chosen quality.
    void setRadioColumn(int column);

    QString formatId;
    QString extText;
    QString sizeText;
    QString noteText;
    int index = 0;
    bool audioOnly = false;
    int height = 0;
    bool inUse = true;
    MyPushButton *radioButton;
    QLabel *extLabel;
    QLabel *badge;
    QLabel *audioIcon;
    QLabel *badgeText;
    QLabel *sizeLabel;
    QLabel *noteLabel;

signals:
    void clicked(HDquality *item);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void placeLabels();
    void styleLabels();
};
