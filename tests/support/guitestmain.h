#pragma once

#include "tests/support/testmain.h"

#include <QGuiApplication>

// The sandboxed main of a test that needs QtGui (images, the desktop's URL
// handlers) but no widgets.
#define POMAREL_TEST_GUI_MAIN(TestObject) POMAREL_TEST_MAIN_WITH_APP(QGuiApplication, TestObject)
