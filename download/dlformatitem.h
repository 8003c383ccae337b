#pragma once

#include <QString>

// Kinds of a format entry; -1 marks an entry that was never classified.
enum DLFormatKind {
    DL_FormatUnclassified = -1,
    DL_FormatAudioOnly = 0,
    DL_FormatMuxed = 1,
    DL_FormatVideoOnly = 2
};

// One format the downloader offers for an item.
class DLFormatItem
{
public:
    DLFormatItem();

    QString format_id;
    QString ext;
    QString acodec;
    QString vcodec;
    QString format_note;
    QString url;
    int kind;
    int width;
    int height;
    int abr;
    qint64 filesize;
    qint64 totalFilesize;
    int fps;

    bool isAudioOnly() const { return kind == DL_FormatAudioOnly; }
    // Pixel count as the tool's 32-bit arithmetic gives it (wraps, never traps).
    int pixels() const;
};
