#pragma once

#include "download/history/dbmanagerthread.h"
#include "tests/download/recordinghost.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/mediasite.h"

#include <memory>

// What every download item test needs: the local test site, and per test
// function a fresh cache and save folder, a real history and an installed
// recording host.
class ItemFixture
{
public:
    static const int toolTimeoutMs = 120000;

    bool startSite(QString *error);
    void beginRound();
    void endRound();

    LocalHttpServer server;
    MediaSite site;
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<DBManagerThread> history;
    std::unique_ptr<RecordingHistory> operations;
};
