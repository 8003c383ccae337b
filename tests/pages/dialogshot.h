#pragma once

#include <QString>

class QWidget;

// Saves a picture of a dialog as name.png into the folder named by
// POMAREL_SCREENSHOTS, when that is set; returns the picture's size in
// distinct colours so that a test can see it is not blank.
int saveDialogShot(QWidget *dialog, const QString &name);
