#pragma once

#include "tests/download/choosinghost.h"
#include "tests/download/formatsite.h"
#include "tests/download/itemfixture.h"

#include <QStringList>

class DLItemData;

// What a download item saves with the settings a person chose: analysis, the
// quality choice, download, merge and conversion with the real yt-dlp and
// ffmpeg against the local server and a site of further formats. One table
// row per case: the link, the format chosen, the conversion and subtitle
// settings, and what the save folder must then hold. A row whose fragment is
// missing must fail first, keep what it fetched, and save the whole file once
// the fragment is served again.
class ItemSaves
{
public:
    bool start(QString *error);
    // A fresh cache, save folder and history for each test function.
    void beginRound();
    void endRound();

    // The columns of a table of saves.
    static void addColumns();
    // Runs the row's link through analysis and download and checks what the
    // save folder holds.
    void saveRow();

    // The names in folder, sorted.
    static QStringList savedFiles(const QString &folder);

    ItemFixture fx;
    FormatSite formats;
    ChoosingHost host;

private:
    // Runs item through analysis and download; true once it left the
    // downloading state.
    bool analyseAndDownload(DLItemData &item, const QString &url);
    // The download failed and counts down to another attempt; nothing
    // reached the save folder and the fetched pieces stay for that attempt.
    void verifyFailedWithPiecesKept(DLItemData &item);
    int videoFragmentRequests() const;
};
