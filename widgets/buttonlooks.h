#pragma once

class MyPushButton;
class MyTempButton2;

// Looks that dialogs and pages share.

// Gives a bordered text button the skin's normal, hover and disabled looks
// of colour variant at fontSize pixels (already scaled), bold, centred, and
// re-applies its enabled state.
void applyBorderedButtonLook(MyTempButton2 *button, int variant, int fontSize);

// The small close cross of a dialog's top right corner.
void applyDialogCloseLook(MyPushButton *button);
