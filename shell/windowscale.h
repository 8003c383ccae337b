#pragma once

#include <QSize>

// The UI scale factor and the main window size for the screen's logical DPI:
// the smaller axis ratio to 96 DPI, held between 1.0 and 1.8; the window is
// 1200 by 675 times that factor.
struct WindowScale
{
    float scale = 1.0f;
    QSize size = QSize(1200, 675);

    static WindowScale forDpi(int dpiX, int dpiY);
};
