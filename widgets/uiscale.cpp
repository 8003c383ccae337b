/*
 * Multiplies by the shared uiScaleFactor: 15 at 1.5 gives 22.
 */
#include "widgets/uiscale.h"

#include "services/processvalues.h"

int scaled(int designPixels)
{
    return static_cast<int>(designPixels * uiScaleFactor);
}
