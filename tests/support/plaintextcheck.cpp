#include "tests/support/plaintextcheck.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

bool PlainTextCheck::showsAsWritten(QLabel *label)
{
    // A sibling, so that the same style sheets reach it.
    QLabel plain(label->parentWidget());
    plain.setStyleSheet(label->styleSheet());
    plain.setAlignment(label->alignment());
    plain.setWordWrap(label->wordWrap());
    plain.setGeometry(label->geometry());
    plain.setTextFormat(Qt::PlainText);
    plain.setText(label->text());
    return plain.grab().toImage() == label->grab().toImage();
}
