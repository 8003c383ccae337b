#pragma once

#include <QString>

// Gives the test program its own HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME,
// XDG_DATA_HOME and XDG_RUNTIME_DIR (0700) under one temporary folder, and
// clears the proxy variables, so that no test reads or writes the real home
// folder or settings. The folder is removed when the program exits.
//
// Tests do not call setUp() themselves: guard/sandboxguard.cpp, compiled into
// every test program, does it before main, and the main macros of testmain.h
// make sure of it before the application object, QSettings or QStandardPaths
// exist:
//
//     class TestThing : public QObject { Q_OBJECT ... };
//     POMAREL_TEST_MAIN(TestThing)            // widgets, QApplication
//     POMAREL_TEST_GUILESS_MAIN(TestThing)    // QCoreApplication
//     #include "test_thing.moc"
//
// A test that needs the user's Documents folder calls
// TestSandbox::createDocuments() (for example in initTestCase()).
class TestSandbox
{
public:
    // Idempotent; aborts the program when the folders cannot be made.
    static void setUp();

    static QString root();
    static QString home();
    static QString configHome();
    static QString cacheHome();
    static QString dataHome();
    static QString runtimeDir();

    // Creates HOME/Documents (what QStandardPaths::DocumentsLocation gives
    // in the sandbox) and returns its path.
    static QString createDocuments();
    // A new empty folder under the sandbox root, for one test's files.
    static QString makeFolder(const QString &name);
    // yt-dlp's own configuration in the sandbox: a socket time-out with room
    // for the local server on a busy machine (the tool's default is 20 s).
    // An option on the tool's command line still wins.
    static bool giveDownloaderRoom();
};
