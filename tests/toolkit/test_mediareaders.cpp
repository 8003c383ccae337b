// Every kind of media file people have opens as media (MediaInput) on the
// real ffmpeg: one file for every container ffmpeg writes here, the subtitle
// and sound files it reads but does not write, and a file under every
// extension a tool page's picker names.
#include "download/mediainput.h"
#include "tests/support/pgsmaker.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"
#include "toolkit/toolfilefilters.h"

#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <QtEndian>

namespace {
// Writes one sample file for each container that ffmpeg can write here, in a single ffmpeg run fed
// by a test picture, a sine tone and a short subtitle file. It adds hand-made files for readers
// with no writer, and a copy of a sample under each extension the tool pickers name. initTestCase
// must run first: it makes every file, opens them all with MediaInput's arguments and stores each
// result in s_openings by file name, which the data-driven slots only look up.
// everyContainerIsInTheTable fails when ffmpeg lists a muxer that is in neither kWritten nor
// kNotWritten. Each ffmpeg run gets at most this two-minute timeout.
const int kFfmpegTimeoutMs = 120000;

// One output of the single ffmpeg run in writeContainers: its options, then "-f muxer", then its
// path.
struct Sample
{
    // Passed to -f and matched against ffmpeg's -muxers list, so it may repeat (asf, matroska,
    // mpegts and rm each appear twice).
    QString muxer;
    // File name inside s_folder; it keys s_openings and kPickedKinds points at it, so it must be
    // unique.
    QString name;
    // The streams it takes (input 0 a picture, 1 a sound, 2 subtitles) and
    // what this container needs of them.
    QStringList options;
};

// One file for every container ffmpeg writes here.
const QList<Sample> kWritten = {
    {"3g2", "clip.3g2", {"-map", "0:v", "-map", "1:a", "-c:a", "aac"}},
    {"3gp", "clip.3gp", {"-map", "0:v", "-map", "1:a", "-c:a", "aac"}},
    {"ac3", "clip.ac3", {"-map", "1:a"}},
    {"adts", "clip.aac", {"-map", "1:a"}},
    {"adx", "clip.adx", {"-map", "1:a"}},
    {"aiff", "clip.aiff", {"-map", "1:a"}},
    {"alaw", "clip.al", {"-map", "1:a", "-ar", "8000"}},
    {"alp", "clip.tun", {"-map", "1:a", "-ar", "22050"}},
    {"amv", "clip.amv", {"-map", "0:v", "-map", "1:a", "-ar", "22050", "-r", "25", "-s", "160x128", "-pix_fmt", "yuvj420p", "-block_size", "882"}},
    {"apm", "clip.apm", {"-map", "1:a"}},
    {"apng", "clip.apng", {"-map", "0:v"}},
    {"aptx", "clip.aptx", {"-map", "1:a"}},
    {"aptx_hd", "clip.aptxhd", {"-map", "1:a"}},
    {"argo_asf", "clip.argo_asf", {"-map", "1:a", "-ar", "22050"}},
    {"asf", "clip.asf", {"-map", "0:v", "-map", "1:a"}},
    {"asf", "sound.wma", {"-map", "1:a"}},
    {"ass", "clip.ass", {"-map", "2:s"}},
    {"ast", "clip.ast", {"-map", "1:a"}},
    {"au", "clip.au", {"-map", "1:a"}},
    {"avi", "clip.avi", {"-map", "0:v", "-map", "1:a"}},
    {"avif", "clip.avif", {"-map", "0:v", "-frames:v", "1", "-cpu-used", "8"}},
    {"avm2", "clip.avm2", {"-map", "0:v", "-map", "1:a", "-ar", "44100"}},
    {"caf", "clip.caf", {"-map", "1:a"}},
    {"codec2", "clip.c2", {"-map", "1:a", "-ar", "8000", "-mode", "3200"}},
    {"daud", "clip.302", {"-map", "1:a", "-ac", "6", "-ar", "96000", "-c:a", "pcm_s24daud"}},
    {"dfpwm", "clip.dfpwm", {"-map", "1:a"}},
    {"dirac", "clip.drc", {"-map", "0:v"}},
    {"dnxhd", "clip.dnxhd", {"-map", "0:v", "-c:v", "dnxhd", "-profile:v", "dnxhr_lb", "-s", "256x144", "-pix_fmt", "yuv422p"}},
    {"dts", "clip.dts", {"-map", "1:a", "-strict", "-2"}},
    {"dv", "clip.dv", {"-map", "0:v", "-map", "1:a", "-s", "720x576", "-r", "25", "-pix_fmt", "yuv420p", "-ac", "2"}},
    {"dvd", "clip.dvd", {"-map", "0:v", "-map", "1:a"}},
    {"eac3", "clip.eac3", {"-map", "1:a"}},
    {"f4v", "clip.f4v", {"-map", "0:v", "-map", "1:a"}},
    {"film_cpk", "clip.cpk", {"-map", "0:v", "-map", "1:a", "-c:v", "rawvideo", "-pix_fmt", "rgb24"}},
    {"filmstrip", "clip.flm", {"-map", "0:v", "-c:v", "rawvideo", "-pix_fmt", "rgba"}},
    {"fits", "clip.fits", {"-map", "0:v", "-frames:v", "1"}},
    {"flac", "clip.flac", {"-map", "1:a"}},
    {"flv", "clip.flv", {"-map", "0:v", "-map", "1:a", "-ar", "44100"}},
    {"g722", "clip.g722", {"-map", "1:a", "-ar", "16000"}},
    {"g723_1", "clip.tco", {"-map", "1:a", "-ar", "8000", "-b:a", "6300"}},
    {"gif", "clip.gif", {"-map", "0:v"}},
    {"gsm", "clip.gsm", {"-map", "1:a", "-ar", "8000"}},
    {"gxf", "clip.gxf", {"-map", "0:v", "-map", "1:a", "-s", "720x576", "-r", "25", "-c:v", "mpeg2video"}},
    {"h261", "clip.h261", {"-map", "0:v"}},
    {"h263", "clip.h263", {"-map", "0:v"}},
    {"h264", "clip.h264", {"-map", "0:v", "-preset", "ultrafast"}},
    {"hevc", "clip.hevc", {"-map", "0:v", "-preset", "ultrafast", "-x265-params", "log-level=error"}},
    {"ico", "clip.ico", {"-map", "0:v", "-frames:v", "1"}},
    {"image2", "clip.jpg", {"-map", "0:v", "-frames:v", "1", "-s", "320x240", "-update", "1"}},
    {"image2pipe", "clip.jpeg-stream", {"-map", "0:v", "-c:v", "mjpeg"}},
    {"ipod", "clip.m4a", {"-map", "1:a"}},
    {"ircam", "clip.sf", {"-map", "1:a"}},
    {"ismv", "clip.ismv", {"-map", "0:v", "-map", "1:a"}},
    {"ivf", "clip.ivf", {"-map", "0:v"}},
    {"kvag", "clip.vag", {"-map", "1:a"}},
    {"latm", "clip.latm", {"-map", "1:a"}},
    {"lrc", "clip.lrc", {"-map", "2:s"}},
    {"m4v", "clip.m4v", {"-map", "0:v"}},
    {"matroska", "clip.mkv", {"-map", "0:v", "-map", "1:a", "-map", "2:s"}},
    {"matroska", "sound.mka", {"-map", "1:a"}},
    {"mjpeg", "clip.mjpeg", {"-map", "0:v"}},
    {"mlp", "clip.mlp", {"-map", "1:a", "-strict", "-2"}},
    {"mmf", "clip.mmf", {"-map", "1:a", "-ar", "8000"}},
    {"mov", "clip.mov", {"-map", "0:v", "-map", "1:a"}},
    {"mp2", "clip.mp2", {"-map", "1:a"}},
    {"mp3", "clip.mp3", {"-map", "1:a"}},
    {"mp4", "clip.mp4", {"-map", "0:v", "-map", "1:a"}},
    {"mpeg", "clip.mpg", {"-map", "0:v", "-map", "1:a"}},
    {"mpeg1video", "clip.m1v", {"-map", "0:v"}},
    {"mpeg2video", "clip.m2v", {"-map", "0:v"}},
    {"mpegts", "clip.m2ts", {"-map", "0:v", "-map", "1:a", "-mpegts_m2ts_mode", "1"}},
    {"mpegts", "clip.ts", {"-map", "0:v", "-map", "1:a"}},
    {"mpjpeg", "clip.mpjpeg", {"-map", "0:v"}},
    {"mulaw", "clip.ul", {"-map", "1:a", "-ar", "8000"}},
    {"mxf", "clip.mxf", {"-map", "0:v", "-map", "1:a", "-c:v", "mpeg2video", "-r", "25"}},
    {"mxf_opatom", "clip-opatom.mxf", {"-map", "0:v", "-c:v", "dnxhd", "-profile:v", "dnxhr_lb", "-s", "256x144", "-pix_fmt", "yuv422p"}},
    {"nut", "clip.nut", {"-map", "0:v", "-map", "1:a"}},
    {"obu", "clip.obu", {"-map", "0:v", "-c:v", "libaom-av1", "-cpu-used", "8"}},
    {"oga", "clip.oga", {"-map", "1:a"}},
    {"ogg", "clip.ogg", {"-map", "1:a"}},
    {"ogv", "clip.ogv", {"-map", "0:v", "-map", "1:a"}},
    {"opus", "clip.opus", {"-map", "1:a"}},
    {"psp", "clip.psp", {"-map", "0:v", "-map", "1:a"}},
    {"rm", "clip.rm", {"-map", "0:v", "-map", "1:a"}},
    {"rm", "sound.ra", {"-map", "1:a"}},
    {"roq", "clip.roq", {"-map", "0:v", "-map", "1:a", "-ar", "22050", "-s", "176x144", "-r", "30"}},
    {"rso", "clip.rso", {"-map", "1:a"}},
    {"s16le", "clip.sw", {"-map", "1:a"}},
    {"s8", "clip.sb", {"-map", "1:a"}},
    {"sbc", "clip.sbc", {"-map", "1:a"}},
    {"smjpeg", "clip.smjpeg", {"-map", "0:v", "-map", "1:a"}},
    {"sox", "clip.sox", {"-map", "1:a"}},
    {"spdif", "clip.spdif", {"-map", "1:a", "-c:a", "ac3"}},
    {"spx", "clip.spx", {"-map", "1:a", "-ar", "16000"}},
    {"srt", "clip.srt", {"-map", "2:s"}},
    {"svcd", "clip.svcd", {"-map", "0:v", "-map", "1:a"}},
    {"swf", "clip.swf", {"-map", "0:v", "-map", "1:a", "-ar", "44100"}},
    {"truehd", "clip.thd", {"-map", "1:a", "-strict", "-2"}},
    {"tta", "clip.tta", {"-map", "1:a"}},
    {"u16le", "clip.uw", {"-map", "1:a"}},
    {"u8", "clip.ub", {"-map", "1:a"}},
    {"vcd", "clip.vcd", {"-map", "0:v", "-map", "1:a"}},
    {"vob", "clip.vob", {"-map", "0:v", "-map", "1:a"}},
    {"voc", "clip.voc", {"-map", "1:a"}},
    {"w64", "clip.w64", {"-map", "1:a"}},
    {"wav", "clip.wav", {"-map", "1:a"}},
    {"webm", "clip.webm", {"-map", "0:v", "-map", "1:a"}},
    {"webp", "clip.webp", {"-map", "0:v", "-frames:v", "1"}},
    {"webvtt", "clip.vtt", {"-map", "2:s"}},
    {"wsaud", "clip.aud", {"-map", "1:a", "-ar", "22050"}},
    {"wtv", "clip.wtv", {"-map", "0:v", "-map", "1:a"}},
    {"wv", "clip.wv", {"-map", "1:a"}},
    {"yuv4mpegpipe", "clip.y4m", {"-map", "0:v", "-pix_fmt", "yuv420p"}},
};

// What ffmpeg writes that is no single media file of its own, or that it
// cannot write or read back here; every other container is in kWritten.
const QStringList kNotWritten = {
    // checksums, fingerprints, metadata and timestamps: not media
    "chromaprint", "crc", "ffmetadata", "framecrc", "framehash", "framemd5", "hash", "md5", "mkvtimestamp_v2",
    "null", "streamhash", "uncodedframecrc",
    // playlists, manifests and segments, several files, or a stream for the network
    "dash", "hds", "hls", "segment", "stream_segment", "smoothstreaming", "webm_chunk", "webm_dash_manifest", "tee",
    "fifo", "fifo_test", "asf_stream", "rtp", "rtp_mpegts", "rtsp", "sap",
    // devices
    "alsa", "caca", "fbdev", "opengl", "oss", "pulse", "sdl", "video4linux2", "xv",
    // raw samples without a header or a name of their own: no reader tells them
    "f32be", "f32le", "f64be", "f64le", "s16be", "s24be", "s24le", "s32be", "s32le", "u16be", "u24be", "u24le",
    "u32be", "u32le", "rawvideo", "data", "codec2raw", "g726", "g726le", "vidc",
    // no encoder for the container's codec here; the readers of microdvd, sup
    // and amr are shown on files made by hand
    "amr", "argo_cvg", "bit", "cavsvideo", "ilbc", "oma", "vc1", "vc1test", "avs2", "avs3", "microdvd", "jacosub",
    "scc", "sup",
    // a broadcast stream of fixed parameters that ffmpeg does not write from a short clip
    "mxf_d10",
    // no reader: ffmpeg writes these and does not read them
    "a64", "ttml",
};

// Returns the last bytes of value's four-byte big-endian form, so bytes must be 1 to 4; e.g.
// bigEndian(8000, 2) keeps 0x1F 0x40 and drops the two leading zero bytes.
QByteArray bigEndian(quint32 value, int bytes)
{
    QByteArray encoded(4, '\0');
    qToBigEndian(value, encoded.data());
    return encoded.right(bytes);
}

// AMR narrowband: the magic line, then frames of the lowest rate.
QByteArray amrSound()
{
    // Each frame is 13 bytes whose first byte is 0x04 and the rest zero; 25 frames give 325 bytes
    // after the six-byte magic line.
    QByteArray frame(13, '\0');
    frame[0] = '\x04';
    return "#!AMR\n" + frame.repeated(25);
}

// An Amiga 8SVX sound: its voice header, then signed 8-bit samples.
QByteArray eightSvxSound()
{
    // The 20-byte voice header (4+4+4+2+2+4) gives 800 one-shot samples to match the body, a
    // two-byte rate of 8000, one octave, no compression and a volume of 0x10000.
    const QByteArray header = bigEndian(800, 4) + bigEndian(0, 4) + bigEndian(0, 4) + bigEndian(8000, 2)
                              + QByteArray("\x01\x00", 2) + bigEndian(0x10000, 4);
    const QByteArray body = QByteArray(800, '\x10');
    // Chunk sizes come from the byte arrays themselves, so header or body can change without
    // fixing numbers; the 800-byte body is even, so no pad byte is needed.
    const QByteArray chunks = "8SVXVHDR" + bigEndian(header.size(), 4) + header + "BODY" + bigEndian(body.size(), 4)
                              + body;
    // The FORM size counts everything after its own size field, from "8SVX" to the end of BODY.
    return "FORM" + bigEndian(chunks.size(), 4) + chunks;
}

// A file written byte for byte, with the reader ffmpeg must name for it; containersOpenAsMedia
// compares that reader with the format on ffmpeg's "Input #n" line.
struct HandMade
{
    QString name;
    QByteArray content;
    QString reader;
};

// Files of readers with no writer here.
QList<HandMade> madeByHand()
{
    // Built afresh on each call; initTestCase writes these files and containersOpenAsMedia_data
    // makes rows from them, so both calls must give the same names. The PGS file has one shown
    // span, from 0.1 to 0.3.
    return {
        {"subs.txt", "[10][20]Hello\n[20][30]World\n[30][40]Again\n", "mpl2"},
        {"subs.sub", "{0}{25}Hello\n{25}{50}World\n{50}{75}Again\n", "microdvd"},
        {"subs.sup", PgsMaker::make({{0.1, 0.3}}), "sup"},
        {"sound.amr", amrSound(), "amr"},
        {"sound.iff", eightSvxSound(), "iff"},
    };
}

// The file people have under each extension a picker names, by extension.
const QHash<QString, QString> kPickedKinds = {
    {"mp4", "clip.mp4"}, {"m4v", "clip.mp4"}, {"mov", "clip.mov"}, {"3g2", "clip.3g2"}, {"3gp", "clip.3gp"},
    {"mpeg", "clip.mpg"}, {"mpg", "clip.mpg"}, {"mod", "clip.mpg"}, {"vob", "clip.vob"},
    // transport streams, some under recorders' names
    {"ts", "clip.ts"}, {"td", "clip.ts"}, {"tod", "clip.ts"}, {"trp", "clip.ts"}, {"m2ts", "clip.m2ts"},
    {"mts", "clip.m2ts"},
    {"asf", "clip.asf"}, {"wmv", "clip.asf"}, {"wma", "sound.wma"}, {"avi", "clip.avi"}, {"dv", "clip.dv"},
    {"flv", "clip.flv"}, {"mkv", "clip.mkv"}, {"mka", "sound.mka"}, {"webm", "clip.webm"}, {"rm", "clip.rm"},
    {"rmvb", "clip.rm"}, {"ra", "sound.ra"},
    {"aac", "clip.aac"}, {"ac3", "clip.ac3"}, {"aiff", "clip.aiff"}, {"amr", "sound.amr"}, {"flac", "clip.flac"},
    {"iff", "sound.iff"}, {"m4a", "clip.m4a"}, {"mp2", "clip.mp2"}, {"mp3", "clip.mp3"}, {"ogg", "clip.ogg"},
    {"wav", "clip.wav"}, {"srt", "clip.srt"},
};
// Kinds a picker names that no program here writes.
const QStringList kNotMadeHere = {"ape"};

// Every extension the pickers name, as they spell it.
QStringList pickerExtensions()
{
    // Captures the word after "*." or "*" in a filter, e.g. "*.mp4" gives "mp4". Case is kept as
    // written, so "MP4" and "mp4" stay two entries and the tables are looked up in lower case.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.?(\\w+)"));
    QStringList extensions;
    // Only these five filters are scanned; an extension found in no other filter is neither copied
    // nor tested.
    for (const QString &filter : {ToolFileFilters::videoAndAudio(), ToolFileFilters::videos(),
                                  ToolFileFilters::videosToMerge(), ToolFileFilters::sounds(),
                                  ToolFileFilters::subtitles()}) {
        QRegularExpressionMatchIterator match = pattern.globalMatch(filter);
        while (match.hasNext()) {
            const QString extension = match.next().captured(1);
            // A kind named by several pickers gives one test row and one copied file.
            if (!extensions.contains(extension))
                extensions.append(extension);
        }
    }
    return extensions;
}

// The outcome of one input. opened belongs to the whole ffmpeg run, so every input of a run shares
// it. output is that run's full merged text, kept for the failure message.
struct Opening
{
    bool opened = false;
    QString reader;
    QString output;
};

// Reads every stream of the files through, as a job would open them; the
// reader ffmpeg took for each, by its input number.
QHash<int, Opening> openAsMedia(const QStringList &paths)
{
    // -nostdin keeps ffmpeg from reading the test's terminal while it runs.
    QStringList arguments{"-nostdin", "-hide_banner"};
    for (const QString &path : paths)
        arguments << MediaInput::arguments(path);
    // Maps every stream of each input explicitly, because ffmpeg's default choice takes at most
    // one stream of each type and would leave the rest unread.
    for (int input = 0; input < paths.size(); ++input)
        arguments << "-map" << QString::number(input);
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    // Stream copy into the null muxer demuxes every packet without decoding or writing a file.
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments + QStringList{"-c", "copy", "-f", "null", "-"});
    // A timeout, a crash or a nonzero exit all count as not opened.
    const bool opened = ffmpeg.waitForFinished(kFfmpegTimeoutMs) && ffmpeg.exitStatus() == QProcess::NormalExit
                        && ffmpeg.exitCode() == 0;
    const QString output = QString::fromUtf8(ffmpeg.readAll());
    // Matches lines such as "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'x'". The lazy group stops at
    // ", from '", so reader becomes the whole list "mov,mp4,m4a,3gp,3g2,mj2".
    static const QRegularExpression input(QStringLiteral("^Input #(\\d+), (.+?), from '"),
                                          QRegularExpression::MultilineOption);
    QHash<int, Opening> openings;
    // Every input gets an entry first, so one that ffmpeg never reports still carries opened and
    // output, with an empty reader.
    for (int index = 0; index < paths.size(); ++index)
        openings.insert(index, Opening{opened, QString(), output});
    QRegularExpressionMatchIterator match = input.globalMatch(output);
    while (match.hasNext()) {
        const QRegularExpressionMatch line = match.next();
        openings[line.captured(1).toInt()].reader = line.captured(2);
    }
    return openings;
}

// Set by initTestCase; path() gives wrong paths until then.
QString s_folder;
// Filled once by openAll and keyed by file name; value() of a name that is absent gives opened
// false, so that row fails.
QHash<QString, Opening> s_openings;

QString path(const QString &name)
{
    return s_folder + "/" + name;
}

// One ffmpeg run with three inputs and one output per Sample. Each Sample's options come just
// before its own output, so they apply only to that file, and -y overwrites. If any output fails,
// the whole run fails, and error receives the merged output.
bool writeContainers(QString *error)
{
    QStringList arguments{"-hide_banner", "-nostdin", "-loglevel", "error", "-y",
                          "-f", "lavfi", "-i", "testsrc=size=176x144:rate=25:duration=0.4",
                          "-f", "lavfi", "-i", "sine=sample_rate=48000:duration=0.4",
                          "-i", path("cues.srt")};
    // Option order matters: the -map choices and encoder settings must come before "-f" and the
    // path they belong to.
    for (const Sample &sample : kWritten)
        arguments << sample.options << "-f" << sample.muxer << path(sample.name);
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    const bool written = ffmpeg.waitForFinished(kFfmpegTimeoutMs) && ffmpeg.exitCode() == 0;
    *error = QString::fromUtf8(ffmpeg.readAll());
    return written;
}

// Opens every file in one ffmpeg, as each takes a moment to start; only
// when that fails, each file on its own, side by side, to tell which.
void openAll(const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths << path(name);
    const QHash<int, Opening> together = openAsMedia(paths);
    // opened is the same for every index of one run, so index 0 decides for all.
    if (together.value(0).opened) {
        for (int index = 0; index < names.size(); ++index)
            s_openings.insert(names.at(index), together.value(index));
        return;
    }
    // The fallback runs one ffmpeg per file on pool threads; the mutex guards s_openings, since
    // concurrent QHash inserts are not allowed. Each name is captured by value for its task.
    QMutex mutex;
    QThreadPool pool;
    for (const QString &name : names) {
        pool.start([&mutex, name] {
            const Opening opening = openAsMedia({path(name)}).value(0);
            const QMutexLocker lock(&mutex);
            s_openings.insert(name, opening);
        });
    }
    // Must finish before the mutex and pool on this stack frame are destroyed, because the tasks
    // hold a reference to the mutex.
    pool.waitForDone();
}
}

// Test slots run in declaration order after initTestCase, which creates all the shared state.
class TestMediaReaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyContainerIsInTheTable();
    void containersOpenAsMedia_data();
    void containersOpenAsMedia();
    void pickedFilesOpenAsMedia_data();
    void pickedFilesOpenAsMedia();
};

// Order matters: cues.srt must exist before writeContainers, because ffmpeg's input 2 reads it,
// and the picked copies need the written samples to exist.
void TestMediaReaders::initTestCase()
{
    s_folder = TestSandbox::makeFolder("readers");
    // The cue spans 0 to 0.4 seconds, the same length as the generated picture and tone.
    QVERIFY(TestFiles::write(path("cues.srt"), "1\n00:00:00,000 --> 00:00:00,400\nHello\n"));
    QString error;
    QVERIFY2(writeContainers(&error), qPrintable(error));
    QStringList names;
    for (const Sample &sample : kWritten)
        names << sample.name;
    for (const HandMade &file : madeByHand()) {
        QVERIFY(TestFiles::write(path(file.name), file.content));
        names << file.name;
    }
    for (const QString &extension : pickerExtensions()) {
        // The lookup is in lower case, but the copy keeps the extension as the filter spells it,
        // e.g. "picked.MP4". Kinds missing from kPickedKinds are skipped here and reported by
        // pickedFilesOpenAsMedia.
        const QString kind = kPickedKinds.value(extension.toLower());
        if (kind.isEmpty())
            continue;
        QVERIFY(QFile::copy(path(kind), path("picked." + extension)));
        names << "picked." + extension;
    }
    openAll(names);
}

void TestMediaReaders::everyContainerIsInTheTable()
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-muxers"});
    QVERIFY(ffmpeg.waitForFinished(kFfmpegTimeoutMs));
    QSet<QString> sorted(kNotWritten.cbegin(), kNotWritten.cend());
    for (const Sample &sample : kWritten)
        sorted.insert(sample.muxer);
    // Matches ffmpeg -muxers rows with the flags " E" or "DE" followed by the name column, e.g. "
    // E mp4".
    static const QRegularExpression line(QStringLiteral("^ [ D]E +(\\S+)"), QRegularExpression::MultilineOption);
    QStringList unsorted;
    QRegularExpressionMatchIterator match = line.globalMatch(QString::fromUtf8(ffmpeg.readAllStandardOutput()));
    while (match.hasNext()) {
        // A container's name may hold its aliases ("sdl,sdl2").
        const QStringList names = match.next().captured(1).split(',');
        // A muxer counts as sorted when any of its aliases is in either table; otherwise its first
        // name is reported.
        if (!std::any_of(names.cbegin(), names.cend(), [&](const QString &name) { return sorted.contains(name); }))
            unsorted << names.first();
    }
    QVERIFY2(unsorted.isEmpty(), qPrintable(unsorted.join(' ')));
}

void TestMediaReaders::containersOpenAsMedia_data()
{
    // An empty reader: whichever ffmpeg finds for the content.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reader");
    // The row name joins the muxer and the file name, because the same muxer makes more than one
    // file.
    for (const Sample &sample : kWritten)
        QTest::newRow(qPrintable(sample.muxer + " " + sample.name)) << sample.name << QString();
    for (const HandMade &file : madeByHand())
        QTest::newRow(qPrintable("by hand " + file.name)) << file.name << file.reader;
}

void TestMediaReaders::containersOpenAsMedia()
{
    QFETCH(QString, name);
    QFETCH(QString, reader);
    const Opening opening = s_openings.value(name);
    QVERIFY2(opening.opened, qPrintable(opening.output));
    // Rows from kWritten carry no reader and only have to open; hand-made rows must also be read
    // by the named reader.
    if (!reader.isEmpty())
        QCOMPARE(opening.reader, reader);
}

void TestMediaReaders::pickedFilesOpenAsMedia_data()
{
    QTest::addColumn<QString>("extension");
    for (const QString &extension : pickerExtensions())
        QTest::newRow(qPrintable(extension)) << extension;
}

void TestMediaReaders::pickedFilesOpenAsMedia()
{
    QFETCH(QString, extension);
    // Matched in lower case, as in initTestCase.
    if (kNotMadeHere.contains(extension.toLower()))
        QSKIP("no program here writes this kind");
    QVERIFY2(kPickedKinds.contains(extension.toLower()), "no file of this kind in the table");
    // The file name keeps the extension's own case, matching the copy made in initTestCase.
    const Opening opening = s_openings.value("picked." + extension);
    QVERIFY2(opening.opened, qPrintable(opening.output));
}

POMAREL_TEST_GUILESS_MAIN(TestMediaReaders)
#include "test_mediareaders.moc"
