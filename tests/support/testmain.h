#pragma once

#include "tests/support/testsandbox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QtTest>

// Replacements for QTEST_MAIN that set up the sandbox first (see testsandbox.h).

#define POMAREL_TEST_MAIN(TestObject)                                          \
    int main(int argc, char *argv[])                                           \
    {                                                                          \
        TestSandbox::setUp();                                                  \
        QApplication app(argc, argv);                                          \
        app.setAttribute(Qt::AA_Use96Dpi, true);                               \
        QTEST_SET_MAIN_SOURCE_PATH                                             \
        TestObject tc;                                                         \
        return QTest::qExec(&tc, argc, argv);                                  \
    }

#define POMAREL_TEST_GUILESS_MAIN(TestObject)                                  \
    int main(int argc, char *argv[])                                           \
    {                                                                          \
        TestSandbox::setUp();                                                  \
        QCoreApplication app(argc, argv);                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                             \
        TestObject tc;                                                         \
        return QTest::qExec(&tc, argc, argv);                                  \
    }
