#pragma once

#include "tests/support/testmain.h"

#include <QApplication>

// The sandboxed main of a widget test.
#define POMAREL_TEST_MAIN(TestObject) POMAREL_TEST_MAIN_WITH_APP(QApplication, TestObject)

// For a test class's initMain(): fonts and window scale at dpi, unless the
// environment asks for another (QT_FONT_DPI), as a run at 120 DPI does.
inline void setFontDpiUnlessSet(int dpi)
{
    if (!qEnvironmentVariableIsSet("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", QByteArray::number(dpi));
}
