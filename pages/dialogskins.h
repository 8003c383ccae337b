#pragma once

#include <QList>
#include <QScrollArea>
#include <QString>

class MyPushButton;
class MyTempButton2;
class QWidget;

// Looks shared by the quality and playlist dialogs and their rows.

// A design size in pixels at the current UI scale, truncated.
int scaledPx(double value);

// Fills widget's background with the skin colour of key.
void fillSkinBackground(QWidget *widget, const QString &key);

// Lists that scroll by the wheel only.
void hideScrollBars(QScrollArea *area);

// The radio mark of a quality row; column 23 draws it empty, column 4 chosen.
void setRadioSprite(MyPushButton *button, int column);

// The "Download Subtitles" box of both dialogs, with the tick images.
QString subtitleBoxStyle(const QString &textColor, int fontSize, const QString &family);

// "QLabel{font-size:…px;color:<txtcolor_main>;…}" with extra rules appended.
QString mainTextStyle(int fontSize, const QString &extra = QString());

// The frame around a dialog: 3 pixels at the top, 1 elsewhere.
QString dialogFrameStyle();

// "Download", the bordered text button at the foot of both dialogs.
void styleDownloadButton(MyTempButton2 *button);

// The first row of a pool that holds nothing, with its position; null when
// every row is in use.
template<typename Row>
Row *firstFreeRow(const QList<Row *> &rows, int *position)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows.at(i)->inUse) {
            *position = i;
            return rows.at(i);
        }
    }
    return nullptr;
}

// Stacks the rows in use from the top of content, which grows to hold them
// and is never shorter than the area that shows it.
template<typename Row>
void stackRows(const QList<Row *> &rows, QWidget *content, const QScrollArea *area)
{
    int y = 0;
    for (Row *row : rows) {
        if (!row->inUse)
            continue;
        row->move(row->x(), y);
        y += row->QWidget::height();
    }
    content->setGeometry(0, 0, content->width(), qMax(y, area->height()));
}
