#pragma once

#include <QString>

class MyTempButton2;
class QLabel;
class QWidget;

// Look pieces the step-by-step tool pages share: sizes by the scale factor,
// colours from the skin.
class ToolPageLook
{
public:
    // x times the UI scale factor, truncated.
    static int scaled(int x);
    static QString colour(const char *key);

    // The page background in "rightbgcolor".
    static void paintPageBackground(QWidget *page);
    // "Step1:" in bold and the instruction after it, as rich text.
    static void setStepText(QLabel *label, const QString &step, const QString &instruction);
    // The round "+" button that opens a file dialog.
    static void stylePlusButton(MyTempButton2 *button);
    // The bordered start button with its text.
    static void styleStartButton(MyTempButton2 *button, const QString &text);
    // A framed one-line label that shows a chosen path.
    static void stylePathLabel(QLabel *label);
};
