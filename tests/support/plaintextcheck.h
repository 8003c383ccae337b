#pragma once

class QLabel;

// Whether a label shows its text as written: it draws the same pixels as a
// plain-text label of the same look, size and text, so that a name like
// "<b>clip</b>" is never drawn bold.
class PlainTextCheck
{
public:
    static bool showsAsWritten(QLabel *label);
};
