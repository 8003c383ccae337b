#include "tests/toolkit/writtenmedia.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

QString WrittenMedia::tracksOf(const QString &path)
{
    QProcess ffprobe;
    ffprobe.setStandardInputFile(QProcess::nullDevice());
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries",
                              "stream=index,codec_type,codec_name:stream_tags=language", "-of", "compact", "--", path});
    ffprobe.waitForFinished(60000);
    QStringList tracks;
    QSet<QString> listed;
    for (const QString &line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QMap<QString, QString> fields;
        for (const QString &field : line.split('|'))
            fields.insert(field.section('=', 0, 0), field.section('=', 1));
        // Programs list their streams once more.
        if (listed.contains(fields.value("index")))
            continue;
        listed.insert(fields.value("index"));
        QString track = fields.value("codec_type");
        const QString language = fields.value("tag:language");
        if (!language.isEmpty() && language != QLatin1String("und"))
            track += ' ' + language;
        if (track == QLatin1String("subtitle"))
            track += ' ' + fields.value("codec_name");
        tracks << track;
    }
    return tracks.join(", ");
}

QString WrittenMedia::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAll());
}

WrittenMedia::Shown WrittenMedia::shownPart(const QString &path, const QString &stream)
{
    const auto probe = [&](const QString &entry, const QStringList &selection) {
        return run("ffprobe", QStringList{"-v", "error"} + selection
                                  + QStringList{"-show_entries", entry, "-of", "csv=p=0", "--", path})
            .section('\n', 0, 0)   // a program lists its streams once more
            .toDouble();
    };
    const double fileStart = probe("format=start_time", {});
    Shown shown;
    shown.start = probe("stream=start_time", {"-select_streams", stream}) - fileStart;
    // ffmpeg counts its progress from the start of the file.
    static const QRegularExpression time("time=(\\d+):(\\d\\d):(\\d\\d\\.\\d+)");
    QRegularExpressionMatchIterator times =
        time.globalMatch(run("ffmpeg", {"-hide_banner", "-nostdin", "-i", path, "-map", "0:" + stream, "-f", "null", "-"}));
    while (times.hasNext()) {
        const QRegularExpressionMatch last = times.next();
        shown.end = last.captured(1).toInt() * 3600 + last.captured(2).toInt() * 60 + last.captured(3).toDouble();
    }
    return shown;
}
