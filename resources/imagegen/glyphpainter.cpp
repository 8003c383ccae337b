/*
 * Paints the program's interface glyphs with QPainter. A cell is either a scene, drawn straight in
 * the cell's own pixels, or a glyph, drawn in a 100 by 100 unit box fitted into the cell. drawCell
 * picks the case and sets the transform, the stroke width and the ink for the cell's look. It then
 * draws the filled frame behind, followed by the checkbox, radio or symbol. The helpers share p,
 * stroke and ink, so each one draws with what drawCell set last. drawSpinnerFrame works alone in
 * the area it is given.
 */
#include "glyphpainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

namespace {

// The palette that the glyphs pick their colours from.
const QColor kInk(0xCB, 0xC8, 0xD3);
const QColor kMuted(0x5F, 0x5C, 0x67);
const QColor kAccent(0x86, 0x52, 0xCC);
const QColor kAccentLight(0xA0, 0x74, 0xE4);
const QColor kAccentDark(0x5C, 0x38, 0x94);
const QColor kDanger(0xE0, 0x4F, 0x5F);
const QColor kDangerDark(0xB0, 0x36, 0x45);
const QColor kBorder(0x8E, 0x8B, 0x96);

// Glyphs are drawn in a 100 by 100 box centred in their cell.
QRectF squareIn(const QRectF &area)
{
    // An area of 120 by 80 at (0,0) gives side 80 and the box (20,0,80,80).
    const qreal side = qMin(area.width(), area.height());
    return QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
}

// Thin marks vanish in small cells; thick ones clog large tiles.
qreal strokeForSide(qreal side)
{
    // side is in pixels, but the width is applied after scaling to 100 units. A 32 px box gives 9
    // × 0.32 ≈ 2.9 px, a 64 px box 6.5 × 0.64 ≈ 4.2 px, and a 128 px box 4.6 × 1.28 ≈ 5.9 px.
    if (side < 40)
        return 9;
    if (side < 70)
        return 6.5;
    return 4.6;
}

bool isFilled(Look look)
{
    // Only these two looks get a filled frame behind the glyph.
    return look == Look::Hover || look == Look::Pressed;
}

} // namespace

// p refers to the caller's painter, which must outlive this object; the hints set here stay on
// that painter.
GlyphPainter::GlyphPainter(QPainter &painter)
    : p(painter)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

void GlyphPainter::setStroke(qreal width)
{
    // The brush is cleared, so shapes after this are outlines until a glyph sets a brush itself.
    QPen pen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
}

void GlyphPainter::arrowHead(QPointF tip, QPointF direction, qreal size)
{
    // Only the direction's angle counts. Tip (50,62), direction (0,1) and size 9 give base (50,53)
    // and corners (42.8,53) and (57.2,53).
    const qreal length = std::hypot(direction.x(), direction.y());
    const QPointF d = direction / length;
    const QPointF n(-d.y(), d.x());
    const QPointF base = tip - d * size;
    // save and restore keep the caller's pen and brush for the lines drawn after the head.
    p.save();
    p.setPen(QPen(ink, stroke * 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({tip, base + n * size * 0.8, base - n * size * 0.8}));
    p.restore();
}

QColor GlyphPainter::inkFor(Frame frame, Look look) const
{
    // A tile's disabled cell also marks the selected page in the navigation
    // column, where it lies on the accent colour.
    if (look == Look::Disabled)
        return frame == Frame::Tile ? Qt::white : kMuted;
    // A plain glyph has no fill behind it, so a hovered one turns light accent. A framed one turns
    // white on the frame's fill.
    if (frame == Frame::Plain)
        return isFilled(look) ? kAccentLight : kInk;
    return isFilled(look) ? Qt::white : kInk;
}

void GlyphPainter::drawFrame(Frame frame, Look look)
{
    // Plain frames and looks other than Hover or Pressed draw nothing behind the glyph.
    if (frame == Frame::Plain || !isFilled(look))
        return;
    const bool pressed = look == Look::Pressed;
    p.setPen(Qt::NoPen);
    if (frame == Frame::Tile) {
        // The gradient runs in box units down the rounded square that spans 9 to 91.
        QLinearGradient fill(0, 8, 0, 92);
        fill.setColorAt(0, pressed ? kAccentDark : kAccentLight);
        fill.setColorAt(1, pressed ? kAccentDark.darker(115) : kAccent);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(9, 9, 82, 82), 20, 20);
        return;
    }
    if (frame == Frame::RoundDanger)
        p.setBrush(pressed ? kDangerDark : kDanger);
    else
        p.setBrush(pressed ? kAccentDark : kAccent);
    // Any round frame that is not RoundDanger takes the accent colours; the circle is inset 4
    // units from the box.
    p.drawEllipse(QRectF(4, 4, 92, 92));
}

void GlyphPainter::drawCell(const ImageCell &cell, Frame frame)
{
    const QRectF area(cell.x, cell.y, cell.width, cell.height);
    p.save();
    // The clip keeps scenes and thick strokes from spilling into neighbouring cells.
    p.setClipRect(area);
    if (!drawScene(cell.glyph, area)) {
        const QRectF box = squareIn(area);
        p.translate(box.topLeft());
        // A 32 px box scales by 0.32, so the glyph's 100 units span exactly the box.
        p.scale(box.width() / 100.0, box.height() / 100.0);
        // The stroke is chosen from the box's pixel side, before the scale takes effect.
        stroke = strokeForSide(box.width());
        ink = inkFor(frame, cell.look);
        // The frame comes first, so the glyph lies on top of it.
        drawFrame(frame, cell.look);
        switch (cell.glyph) {
        case Glyph::Checkbox:
        case Glyph::CheckboxChecked:
            drawCheckbox(cell.look, cell.glyph == Glyph::CheckboxChecked);
            break;
        case Glyph::Radio:
        case Glyph::RadioChecked:
            drawRadio(cell.look, cell.glyph == Glyph::RadioChecked);
            break;
        default:
            drawSymbol(cell.glyph);
        }
    }
    p.restore();
}

bool GlyphPainter::drawScene(Glyph glyph, const QRectF &area)
{
    switch (glyph) {
    case Glyph::Thumbnail:
        drawThumbnail(area);
        return true;
    case Glyph::Splash:
        drawSplash(area);
        return true;
    default:
        return false;
    }
}

void GlyphPainter::drawSymbol(Glyph glyph)
{
    // Each symbol starts with the cell's stroke pen and no brush.
    setStroke(stroke);
    switch (glyph) {
    case Glyph::Menu:
        for (qreal y : {34.0, 50.0, 66.0})
            p.drawLine(QPointF(30, y), QPointF(70, y));
        break;
    case Glyph::Close:
        p.drawLine(QPointF(34, 34), QPointF(66, 66));
        p.drawLine(QPointF(66, 34), QPointF(34, 66));
        break;
    case Glyph::Minimize:
        p.drawLine(QPointF(32, 52), QPointF(68, 52));
        break;
    case Glyph::Maximize:
        p.drawRoundedRect(QRectF(33, 33, 34, 34), 5, 5);
        break;
    case Glyph::Redownload: {
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arc starts at 110° and spans 290°, so it ends at 40°. The head sits on the circle of
        // radius 21 there; y is subtracted because screen y grows downwards. The direction (-sin,
        // -cos) is the tangent going counter-clockwise.
        p.drawArc(QRectF(29, 29, 42, 42), 110 * 16, 290 * 16);
        const qreal end = qDegreesToRadians(40.0);
        arrowHead(QPointF(50 + 21 * std::cos(end), 50 - 21 * std::sin(end)),
                  QPointF(-std::sin(end), -std::cos(end)), 9);
        break;
    }
    case Glyph::Pause:
        // The bars are filled with no outline, so the stroke width plays no part.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(35, 31, 10, 38), 3, 3);
        p.drawRoundedRect(QRectF(55, 31, 10, 38), 3, 3);
        break;
    case Glyph::Open: {
        p.drawPolygon(QPolygonF({QPointF(28, 66), QPointF(28, 36), QPointF(42, 36), QPointF(47, 42),
                                 QPointF(72, 42), QPointF(72, 66)}));
        p.drawLine(QPointF(28, 50), QPointF(72, 50));
        break;
    }
    case Glyph::ArrowDown:
        p.drawPolyline(QPolygonF({QPointF(28, 40), QPointF(50, 62), QPointF(72, 40)}));
        break;
    case Glyph::ItemMarker:
        p.setPen(Qt::NoPen);
        // The marker keeps the light accent whatever the look's ink.
        p.setBrush(kAccentLight);
        p.drawEllipse(QPointF(50, 50), 17, 17);
        break;
    case Glyph::Audio: {
        // The speaker body is filled; the brush is cleared again so the arcs stay open lines.
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(18, 40), QPointF(32, 40), QPointF(50, 24), QPointF(50, 76),
                                 QPointF(32, 60), QPointF(18, 60)}));
        p.setBrush(Qt::NoBrush);
        // From -60° to +60°: both arcs open to the right of the speaker.
        p.drawArc(QRectF(44, 34, 24, 32), -60 * 16, 120 * 16);
        p.drawArc(QRectF(42, 22, 42, 56), -60 * 16, 120 * 16);
        break;
    }
    case Glyph::Settings:
        drawGear();
        break;
    case Glyph::EmptyDownloads:
        drawEmptyDownloads();
        break;
    case Glyph::EmptyFiles:
        drawEmptyFiles();
        break;
    case Glyph::Cut:
        p.drawEllipse(QPointF(36, 68), 9, 9);
        p.drawEllipse(QPointF(64, 68), 9, 9);
        p.drawLine(QPointF(41, 60), QPointF(64, 24));
        p.drawLine(QPointF(59, 60), QPointF(36, 24));
        break;
    case Glyph::Join:
        p.drawRoundedRect(QRectF(20, 38, 36, 24), 12, 12);
        p.drawRoundedRect(QRectF(44, 38, 36, 24), 12, 12);
        break;
    case Glyph::Split:
        p.drawRoundedRect(QRectF(28, 32, 44, 36), 5, 5);
        p.drawLine(QPointF(50, 24), QPointF(50, 76));
        p.drawPolyline(QPolygonF({QPointF(20, 42), QPointF(13, 50), QPointF(20, 58)}));
        p.drawPolyline(QPolygonF({QPointF(80, 42), QPointF(87, 50), QPointF(80, 58)}));
        break;
    case Glyph::Rotate: {
        p.drawRoundedRect(QRectF(38, 38, 26, 26), 4, 4);
        // The arc runs from 100° to 350°, and the head is placed at 350° on radius 28, pointing
        // counter-clockwise as in Redownload.
        p.drawArc(QRectF(22, 22, 56, 56), 100 * 16, 250 * 16);
        const qreal end = qDegreesToRadians(350.0);
        arrowHead(QPointF(50 + 28 * std::cos(end), 50 - 28 * std::sin(end)),
                  QPointF(-std::sin(end), -std::cos(end)), 8);
        break;
    }
    case Glyph::AddAudio:
        p.setBrush(ink);
        p.drawEllipse(QRectF(26, 58, 18, 14));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(43, 64), QPointF(43, 28));
        p.drawLine(QPointF(43, 28), QPointF(60, 34));
        p.drawLine(QPointF(68, 56), QPointF(68, 76));
        p.drawLine(QPointF(58, 66), QPointF(78, 66));
        break;
    case Glyph::Convert:
        p.drawLine(QPointF(26, 40), QPointF(70, 40));
        // Each head's tip lies 6 units past its line's end, along the line.
        arrowHead(QPointF(76, 40), QPointF(1, 0), 8);
        p.drawLine(QPointF(74, 60), QPointF(30, 60));
        arrowHead(QPointF(24, 60), QPointF(-1, 0), 8);
        break;
    case Glyph::Download:
        p.drawLine(QPointF(50, 24), QPointF(50, 56));
        arrowHead(QPointF(50, 62), QPointF(0, 1), 9);
        // An open tray under the arrow: its two sides rise from the bottom line to the arrow tip's
        // height.
        p.drawPolyline(QPolygonF({QPointF(26, 62), QPointF(26, 74), QPointF(74, 74), QPointF(74, 62)}));
        break;
    case Glyph::Subtitle:
        p.drawRoundedRect(QRectF(18, 28, 64, 44), 7, 7);
        p.drawLine(QPointF(28, 50), QPointF(54, 50));
        p.drawLine(QPointF(62, 50), QPointF(72, 50));
        p.drawLine(QPointF(28, 61), QPointF(38, 61));
        p.drawLine(QPointF(46, 61), QPointF(72, 61));
        break;
    case Glyph::ProgramIcon:
        drawProgramIcon();
        break;
    default:
        break;
    }
}

void GlyphPainter::drawCheckbox(Look look, bool checked)
{
    const QRectF box(10, 10, 80, 80);
    // An unchecked box is an outline with a fixed 9-unit pen, inset 4 units, whatever the cell's
    // stroke.
    if (!checked) {
        QColor border = kBorder;
        if (look == Look::Hover)
            border = kAccentLight;
        else if (look == Look::Pressed)
            border = kAccent;
        else if (look == Look::Disabled)
            border = kMuted;
        p.setPen(QPen(border, 9));
        // Only Pressed gets a dark fill; other looks get a fully transparent one.
        p.setBrush(look == Look::Pressed ? QColor(0x3C, 0x2A, 0x58) : QColor(0, 0, 0, 0));
        p.drawRoundedRect(box.adjusted(4, 4, -4, -4), 14, 14);
        return;
    }
    QColor fill = kAccent;
    if (look == Look::Hover)
        fill = kAccentLight;
    else if (look == Look::Pressed)
        fill = kAccentDark;
    else if (look == Look::Disabled)
        fill = kMuted;
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, 18, 18);
    // The check mark is white except when disabled, where a grey one keeps it readable on the
    // muted fill.
    p.setPen(QPen(look == Look::Disabled ? QColor(0xA8, 0xA5, 0xAE) : Qt::white, 11, Qt::SolidLine,
                  Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(29, 51), QPointF(44, 66), QPointF(72, 36)}));
}

void GlyphPainter::drawRadio(Look look, bool checked)
{
    const bool pressed = look == Look::Pressed;
    // Checked rings are light accent, or accent when pressed. Unchecked rings are border grey, or
    // light accent when pressed.
    QColor ring = checked ? kAccentLight : kBorder;
    if (pressed)
        ring = checked ? kAccent : kAccentLight;
    p.setPen(QPen(ring, 10));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 50), 38, 38);
    // A checked radio gets a dot of radius 20 in the ring's colour. A pressed unchecked one gets a
    // smaller dot of radius 15 in dark accent.
    if (checked || pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(checked ? ring : kAccentDark);
        p.drawEllipse(QPointF(50, 50), checked ? 20 : 15, checked ? 20 : 15);
    }
}

void GlyphPainter::drawGear()
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.translate(50, 50);
    // 8 teeth of 45° each make 360°, so the rotation comes back to its start.
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.drawRoundedRect(QRectF(-6.5, -34, 13, 16), 3, 3);
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 25, 25);
    // Clear sets the hole's pixels to transparent in the target, frame included, instead of
    // painting over them.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(0, 0), 10, 10);
    p.restore();
}

void GlyphPainter::drawThumbnail(const QRectF &area)
{
    // Scenes draw in the cell's own pixels, not in 100-unit box coordinates.
    QLinearGradient ground(area.topLeft(), area.bottomRight());
    ground.setColorAt(0, QColor(0x3A, 0x37, 0x41));
    ground.setColorAt(1, QColor(0x26, 0x24, 0x2B));
    p.fillRect(area, ground);
    // A 90 px high cell gives side 41.4 and a picture of about 49.7 by 41.4.
    const qreal side = area.height() * 0.46;
    const QRectF picture(area.center().x() - side * 0.6, area.center().y() - side / 2, side * 1.2, side);
    const QColor mark(0x5E, 0x5A, 0x68);
    p.setPen(QPen(mark, side * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(picture, side * 0.1, side * 0.1);
    p.setBrush(mark);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(picture.left() + side * 0.35, picture.top() + side * 0.32), side * 0.1, side * 0.1);
    // Two peaks along the picture's lower part, whose coordinates are all proportional to side.
    p.drawPolygon(QPolygonF({QPointF(picture.left() + side * 0.12, picture.bottom() - side * 0.12),
                             QPointF(picture.left() + side * 0.5, picture.top() + side * 0.45),
                             QPointF(picture.left() + side * 0.75, picture.bottom() - side * 0.3),
                             QPointF(picture.left() + side * 0.88, picture.top() + side * 0.55),
                             QPointF(picture.right() - side * 0.1, picture.bottom() - side * 0.12)}));
}

void GlyphPainter::drawProgramIcon()
{
    // Drawn in box units, both as a glyph and scaled into the splash.
    QLinearGradient fill(0, 6, 100, 94);
    fill.setColorAt(0, QColor(0xA8, 0x6E, 0xF0));
    fill.setColorAt(1, QColor(0x4E, 0x27, 0x95));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(6, 6, 88, 88), 22, 22);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(40, 26), QPointF(40, 60), QPointF(68, 43)}));
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(30, 74), QPointF(70, 74));
}

void GlyphPainter::drawSplash(const QRectF &area)
{
    QLinearGradient ground(area.topLeft(), area.bottomRight());
    ground.setColorAt(0, QColor(0x35, 0x2E, 0x44));
    ground.setColorAt(1, QColor(0x1F, 0x1C, 0x26));
    p.fillRect(area, ground);
    // The start-up message is written in black along the bottom edge, so it
    // gets a light band of its own under an accent line.
    const qreal band = 30;
    // The band is 30 px high at any splash size, with a 3 px accent line above it.
    p.fillRect(QRectF(area.left(), area.bottom() - band, area.width(), band), QColor(0xF7, 0xEE, 0xFF));
    p.fillRect(QRectF(area.left(), area.bottom() - band - 3, area.width(), 3), kAccent);

    p.save();
    // A 300 px high splash gives an icon side of 126, placed at a tenth of the width and raised 10
    // px above centre.
    const qreal iconSide = area.height() * 0.42;
    p.translate(area.left() + area.width() * 0.1, area.center().y() - iconSide / 2 - 10);
    p.scale(iconSide / 100.0, iconSide / 100.0);
    drawProgramIcon();
    p.restore();

    const qreal textLeft = area.left() + area.width() * 0.1 + iconSide + 28;
    QFont title(QStringLiteral("Lato"));
    // For a 300 px high splash the title is 51 px and the tagline qRound(16.5), which is 17 px.
    title.setPixelSize(qRound(area.height() * 0.17));
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // The title's rectangle ends 4 px above the centre and the text sits on its bottom; the
    // tagline starts 6 px below the centre.
    p.drawText(QRectF(textLeft, area.top(), area.right() - textLeft, area.center().y() - 4),
               Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Pomarel"));
    QFont tagline(QStringLiteral("Lato"));
    tagline.setPixelSize(qRound(area.height() * 0.055));
    p.setFont(tagline);
    p.setPen(QColor(0xB6, 0xB0, 0xC4));
    p.drawText(QRectF(textLeft, area.center().y() + 6, area.right() - textLeft, area.height() * 0.2),
               Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Download \u00B7 Convert \u00B7 Wallpaper"));
}

// The large empty-view pictures: a quiet outline on a slightly darker fill.
void GlyphPainter::setOutline()
{
    // A fixed 2.6-unit pen, independent of the cell's stroke.
    p.setPen(QPen(QColor(0x5B, 0x59, 0x63), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0x2A, 0x28, 0x2F));
}

void GlyphPainter::drawEmptyDownloads()
{
    setOutline();
    p.drawRoundedRect(QRectF(14, 18, 72, 48), 5, 5);
    p.drawLine(QPointF(50, 66), QPointF(50, 76));
    p.drawLine(QPointF(36, 78), QPointF(64, 78));
    // This overwrites the shared ink and stroke; the next drawCell sets them again.
    ink = QColor(0x7A, 0x5A, 0xAE);
    stroke = 4;
    setStroke(stroke);
    p.drawLine(QPointF(50, 28), QPointF(50, 48));
    arrowHead(QPointF(50, 56), QPointF(0, 1), 7);
}

void GlyphPainter::drawEmptyFiles()
{
    setOutline();
    p.drawPolygon(QPolygonF({QPointF(30, 14), QPointF(58, 14), QPointF(72, 28), QPointF(72, 84), QPointF(30, 84)}));
    p.drawPolyline(QPolygonF({QPointF(58, 14), QPointF(58, 28), QPointF(72, 28)}));
    for (qreal y : {42.0, 52.0, 62.0})
        p.drawLine(QPointF(38, y), QPointF(64, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7A, 0x5A, 0xAE));
    // A round badge with a white check mark at the page's lower right corner.
    p.drawEllipse(QPointF(70, 76), 12, 12);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(64, 76), QPointF(68.5, 80.5), QPointF(76, 72)}));
}

void GlyphPainter::drawSpinnerFrame(const QRectF &area, int frame, int frameCount)
{
    p.save();
    p.translate(area.center());
    const qreal radius = qMin(area.width(), area.height()) * 0.36;
    const qreal dot = radius * 0.26;
    p.setPen(Qt::NoPen);
    // frameCount must be above zero, as it is a divisor; frame is expected in 0 to frameCount - 1.
    for (int i = 0; i < frameCount; ++i) {
        // The head of the trail moves one place per frame.
        const int age = (frame - i + frameCount) % frameCount;
        QColor colour = kAccentLight;
        // Age 0 is opaque and age 1 has alpha 0.8625. Age 7 would give 0.0375, so it is held at
        // 0.18.
        colour.setAlphaF(qMax(0.18, 1.0 - age / qreal(frameCount) * 1.1));
        p.setBrush(colour);
        // The angle starts at the top (-π/2) and grows clockwise on screen, so the head moves
        // clockwise as frame rises.
        const qreal angle = 2 * M_PI * i / frameCount - M_PI / 2;
        p.drawEllipse(QPointF(radius * std::cos(angle), radius * std::sin(angle)), dot, dot);
    }
    p.restore();
}
