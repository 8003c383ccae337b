#pragma once

#include <QString>

// The X display this run works on ($DISPLAY without its screen number), as a
// file-name-safe key: locks and process records are kept per user and display.
QString displayKey();
// The same key for a display named as $DISPLAY names it.
QString displayKeyOf(const QString &display);
