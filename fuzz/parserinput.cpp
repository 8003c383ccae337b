/*
 * Routes one fuzz input to one parser. The first byte's value modulo 11 chooses among eleven
 * cases, and its high bits choose the URL, the part index, the run type and flags. The remaining
 * bytes go in both as raw bytes and as UTF-8 text. Records that come out are put through format
 * selection and fallback, as a user's choices and retries would.
 */
#include "fuzz/parserinput.h"

#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/errorlineparser.h"
#include "download/formatfallback.h"
#include "download/infofolderparser.h"
#include "download/playlistparser.h"
#include "download/progresslineparser.h"
#include "download/subtitlelistparser.h"
#include "download/yougetstreamsparser.h"

namespace {

// Bit 0x80 chooses between the two URLs, one of which carries a part number.
QString itemUrl(uint8_t selector)
{
    return (selector & 0x80) ? "https://www.bilibili.com/video/BV1xx?p=2" : "https://www.youtube.com/watch?v=x";
}

// The choices a user and the retries make on a parsed record.
void exerciseRecord(DLJsonData &record, const QString &text)
{
    // Slices of the input serve as the resolution and id requests, so these vary with each input.
    record.selectFormatByResolution(text.left(16));
    record.selectAudioFormat(false);
    record.selectAudioFormat(true);
    QString id = text.left(4);
    record.selectFormatById(id);
    // The fallback runs twice with the same failed id, the second time on the record that the
    // first call left.
    if (!record.m_formats.isEmpty()) {
        const QString failed = record.m_formats.last()->format_id;
        FormatFallback::choose(&record, failed);
        FormatFallback::choose(&record, failed);
    }
}

ProgressReading runningItem(uint8_t selector)
{
    ProgressReading reading;
    // Bit 0x40 chooses partIndex 0, otherwise -1.
    reading.partIndex = (selector & 0x40) ? 0 : -1;
    return reading;
}

int runType(uint8_t selector)
{
    // Bit 0x20 chooses run type 5, otherwise 3.
    return (selector & 0x20) ? 5 : 3;
}

// Two info files of a multi-part item: the input split in the middle.
void readItemFolder(const QByteArray &bytes, const QString &url)
{
    // For an odd size the second file gets the extra byte: 7 bytes split into 3 and 4.
    const int half = bytes.size() / 2;
    const QList<InfoFile> files = {{"a.info.json", bytes.left(half)}, {"b.info.json", bytes.mid(half)}};
    const InfoFolderReading reading = InfoFolderParser::read(files, url);
    // Only the first record is exercised, with the whole input as its text.
    if (!reading.records.empty())
        exerciseRecord(*reading.records.front(), QString::fromUtf8(bytes));
}

} // namespace

namespace ParserInput {

void feed(const uint8_t *data, size_t size)
{
    // An empty input has no selector byte.
    if (size < 1)
        return;
    const uint8_t selector = data[0];
    // Everything after the selector byte.
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const QString text = QString::fromUtf8(bytes);
    const QString url = itemUrl(selector);
    // The case and the flag bits come from the same byte: 0x85 is 133, and 133 % 11 is 1, so it
    // reads you-get streams with the part-numbered URL.
    switch (selector % 11) {
    case 0: {
        DLJsonData record;
        record.parseInfoBytes("input.info.json", bytes);
        exerciseRecord(record, text);
        break;
    }
    case 1:
        if (const std::unique_ptr<DLJsonData> record = YougetStreamsParser::read(text, url))
            exerciseRecord(*record, text);
        break;
    // Bits 0x40 and 0x20 go in as the two flags.
    case 2: SubtitleListParser::read(text, selector & 0x40, selector & 0x20); break;
    case 3: PlaylistParser::readBiliListing(text, url, PlaylistReading()); break;
    case 4: PlaylistParser::readFlatPlaylist(text, PlaylistReading()); break;
    case 5: PlaylistParser::readYougetEntries(text, url, PlaylistReading()); break;
    case 6: ProgressLineParser::readDownloadOutput(text, runType(selector), selector & 0x10, runningItem(selector)); break;
    case 7:
        ErrorLineParser::readInfoRunOutput(text, url);
        // The same text is read twice: once as info-run output for the URL, once for a failure
        // cause.
        ErrorLineParser::failureCause(text);
        break;
    case 8: ProgressLineParser::readYougetOutput(text, runningItem(selector)); break;
    case 9: ProgressLineParser::readAria2Line(text, runType(selector), runningItem(selector)); break;
    case 10: readItemFolder(bytes, url); break;
    }
}

} // namespace ParserInput
