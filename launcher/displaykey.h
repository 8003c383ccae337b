#pragma once

#include <QString>

// The X display this run works on ($DISPLAY without its screen number), as a
// file-name-safe key: locks and process records are kept per user and display.
QString displayKey();
