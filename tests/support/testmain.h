#pragma once

#include "tests/support/testsandbox.h"

#include <QCoreApplication>
#include <QtTest>

// Replacements for Qt's test mains that set up the sandbox first (see
// testsandbox.h). Like QTEST_MAIN they call the test class's static
// initMain(), if it has one, before the application exists: the place for
// environment the application reads when it starts (QT_FONT_DPI, ...).
// This one needs no GUI; guitestmain.h and widgettestmain.h hold the others.

#define POMAREL_TEST_MAIN_WITH_APP(Application, TestObject)                    \
    int main(int argc, char *argv[])                                           \
    {                                                                          \
        TestSandbox::setUp();                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();     \
        Application app(argc, argv);                                           \
        app.setAttribute(Qt::AA_Use96Dpi, true);                               \
        QTEST_SET_MAIN_SOURCE_PATH                                             \
        TestObject tc;                                                         \
        return QTest::qExec(&tc, argc, argv);                                  \
    }

#define POMAREL_TEST_GUILESS_MAIN(TestObject) POMAREL_TEST_MAIN_WITH_APP(QCoreApplication, TestObject)
