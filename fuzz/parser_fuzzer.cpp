// libFuzzer target over the downloader output parsers and the info JSON
// reader. The first byte of an input picks the parser (and a little state),
// the rest is the text handed to it.
#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir *scratch = nullptr;
DrovitzObj *driver = nullptr;

// Only what the parsers read or append to; the rest they overwrite.
void resetDriver(uint8_t selector)
{
    driver->m_url = (selector & 0x80) ? "https://www.bilibili.com/video/BV1xx?p=2" : "https://www.youtube.com/watch?v=x";
    driver->m_partIndex = (selector & 0x40) ? 0 : -1;
    driver->m_partCount = 1;
    driver->m_runType = (selector & 0x20) ? 5 : 3;
    driver->m_completeSeen = false;
    driver->m_subListState = false;
    driver->m_listTitle.clear();
    driver->m_entryNames.clear();
    driver->m_entryUrls.clear();
    driver->m_subtitleLangs.clear();
    driver->m_autoCaptionLangs.clear();
}

void exerciseRecord(DLJsonData &record, DrovitzObj &tool, const QString &text)
{
    record.selectFormatByResolution(text.left(16));
    record.selectAudioFormat(false);
    record.selectAudioFormat(true);
    QString id = text.left(4);
    record.selectFormatById(id);
    if (!record.m_formats.isEmpty()) {
        const QString failed = record.m_formats.last()->format_id;
        tool.chooseFallbackFormat(&record, failed);
        tool.chooseFallbackFormat(&record, failed);
    }
}

void parseInfoFile(DrovitzObj &tool, const QByteArray &bytes, const QString &text)
{
    const QString path = scratch->filePath("input.info.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(bytes);
    file.close();
    DLJsonData record;
    record.parseInfoJson(path);
    exerciseRecord(record, tool, text);
}

// Two info files of a multi-part item: the input split in the middle.
void loadItemFolder(const QByteArray &bytes)
{
    const QString folder = scratch->filePath("item");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const int half = bytes.size() / 2;
    for (const auto &part : {qMakePair(QString("a.info.json"), bytes.left(half)),
                             qMakePair(QString("b.info.json"), bytes.mid(half))}) {
        QFile file(QDir(folder).filePath(part.first));
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(part.second);
    }
    driver->loadInfoJson(folder);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Whatever the driver touches stays in a throw-away home.
    static QTemporaryDir home;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        qputenv(name, home.path().toUtf8());
    static QCoreApplication app(*argc, *argv);
    scratch = new QTemporaryDir;
    driver = new DrovitzObj;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const QString text = QString::fromUtf8(bytes);
    resetDriver(selector);
    DLJsonData running;
    running.parseFormats(nullptr);
    switch (selector % 11) {
    case 0: parseInfoFile(*driver, bytes, text); break;
    case 1:
        driver->parseYougetStreams(text);
        if (driver->m_infoJson)
            exerciseRecord(*driver->m_infoJson, *driver, text);
        break;
    case 2: driver->parseSubtitlesList(text); break;
    case 3: driver->parseBiliPages(text); break;
    case 4: driver->parsePlaylistEntries(text); break;
    case 5: driver->parsePlaylistTitles(text); break;
    case 6: driver->parseDownloadLine(&running, text); break;
    case 7: driver->checkErrorString(text); break;
    case 8: driver->parseYougetProgress(&running, text); break;
    case 9: driver->parseAria2Progress(&running, text); break;
    case 10: loadItemFolder(bytes); break;
    }
    QCoreApplication::processEvents();
    return 0;
}
