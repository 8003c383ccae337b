#pragma once

#include "imagetable.h"

#include <QColor>
#include <QRectF>

class QPainter;

// Draws one cell of the program's pictures in the flat style: light marks on
// transparent ground at rest, white marks on the violet accent under the
// mouse, dimmed marks when disabled.
class GlyphPainter
{
public:
    explicit GlyphPainter(QPainter &painter);

    void drawCell(const ImageCell &cell, Frame frame);
    void drawSpinnerFrame(const QRectF &area, int frame, int frameCount);

private:
    void drawFrame(Frame frame, Look look);
    // Pictures that fill their whole area rather than a square glyph box.
    bool drawScene(Glyph glyph, const QRectF &area);
    void drawSymbol(Glyph glyph);
    QColor inkFor(Frame frame, Look look) const;

    void setStroke(qreal width);
    void setOutline();
    void arrowHead(QPointF tip, QPointF direction, qreal size);
    void drawCheckbox(Look look, bool checked);
    void drawRadio(Look look, bool checked);
    void drawGear();
    void drawThumbnail(const QRectF &area);
    void drawProgramIcon();
    void drawSplash(const QRectF &area);
    void drawEmptyDownloads();
    void drawEmptyFiles();

    QPainter &p;
    QColor ink;
    qreal stroke = 6;
};
