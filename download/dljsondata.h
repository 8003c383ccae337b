#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

class DLFormatItem;
struct cJSON;

// The analysed item: titles, the normalised format list, the chosen format and
// the live state of its download. Owns its format entries.
class DLJsonData
{
public:
    DLJsonData();
    ~DLJsonData();
    DLJsonData(const DLJsonData &) = delete;
    DLJsonData &operator=(const DLJsonData &) = delete;

    int m_audioTry;
    int m_formatTry;
    QString m_webpageUrl;
    QString m_title;
    QString m_playlistTitle;
    QString m_fileId;
    bool m_fromInfoJson;
    QVector<DLFormatItem *> m_formats;
    DLFormatItem *m_selected;
    unsigned char m_status;
    QString m_outputPath;
    QString m_workPath;
    // Working files a finished download leaves in the cache until its finish
    // is recorded.
    QStringList m_cachedFiles;
    double m_progress;
    QString m_speedText;
    QString m_etaText;
    // When the tool's output last gave a speed; invalid before the first.
    QDateTime m_speedReadAt;
    int m_playlistIndex;
    QString m_uploadDate;
    QString m_uploader;
    QString m_uploaderId;
    QString m_defaultFormatId;
    // The record's own extension, for a record without a format list.
    QString m_defaultExt;
    // The record lists automatic captions in at least one language.
    bool m_hasAutoCaptions = false;
    qint64 m_duration;
    qint64 m_viewCount;

    qint64 selectedFormatFileSize() const;
    // A speed was read once, but none for a while: the transfer stalls, and
    // the last speed and remaining time no longer tell the truth.
    bool isTransferStalled() const;
    DLFormatItem *selectAudioFormat(bool next);
    void selectFormatById(QString &id);
    void selectFormatByResolution(const QString &quality);

    DLFormatItem *parseFormat(const cJSON *item);
    void parseFormats(const cJSON *formats);
    void parseInfoJson(const QString &path);
    // The info JSON as read from `path`, which names the record's file id.
    void parseInfoBytes(const QString &path, QByteArray bytes);
    // An info file's content; empty when it cannot be read.
    static QByteArray readInfoFile(const QString &path);

    // The five steps below, in order; run after every builder.
    void normalizeFormats();
    void fillMissingFileSizes();
    void preferMp4PerResolution();
    void filterSameResolution();
    void sortByPixels();
    void adjustNeighbourSizes();
    qint64 videoSizeByWidthHeight(int width, int height) const;
    qint64 videoSizeByHeight(int height) const;
    qint64 nearestHeightSize(int height) const;

    // Reading helpers shared by every cJSON walk of the download core.
    static QString jsonKey(const cJSON *item);
    static QString jsonString(const cJSON *item);
    static double jsonNumber(const cJSON *item);
    // Integer part of a JSON number, saturated instead of overflowing.
    static int toInt(double value);
    static qint64 toInt64(double value);
    // Sum of two sizes, saturated instead of overflowing.
    static qint64 addSizes(qint64 a, qint64 b);

private:
    static int widthForHeight(int height);
    static void applyFormatKind(DLFormatItem *format);
    void readInfoMember(const cJSON *member, bool &sawFormats);
    void selectAudioByBitrate();
    void selectNearestHeight(int height);
    // Removes every other entry that `isRedundant(kept, other)` says gives way;
    // restarts after a pass that removed something.
    template<typename Predicate>
    void removeRedundant(Predicate isRedundant);
};
