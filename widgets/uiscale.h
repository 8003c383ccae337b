#pragma once

// A design size in pixels at the interface scale (uiScaleFactor), truncated
// toward zero.
int scaled(int designPixels);
