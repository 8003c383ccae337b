/*
 * Turns the screen's DPI into a scale factor and a window size.
 */
#include "shell/windowscale.h"

#include <algorithm>

WindowScale WindowScale::forDpi(int dpiX, int dpiY)
{
    const float s = std::min(dpiX / 96.0f, dpiY / 96.0f);
    WindowScale result;
    if (s <= 1.0f)
        return result;
    // At 192 DPI, s is 2.0, which is capped to 1.8 and 2160 by 1215, that is 1200 by 675 times
    // 1.8.
    if (s >= 1.8f) {
        result.scale = 1.8f;
        result.size = QSize(2160, 1215);
        return result;
    }
    result.scale = s;
    result.size = QSize(int(1200 * s), int(675 * s));
    return result;
}
