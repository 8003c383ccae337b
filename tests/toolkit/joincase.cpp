/*
 * Drives table-driven join tests. addColumns declares the row layout; joinRow fetches a row and
 * builds its clips with ffmpeg through ClipMaker and ToolClips. It adds them to a fresh join page
 * through a ToolPageSession, starts the join and probes the result against the row's Holds. A
 * RecordingToolHost installed for the row collects the overlay texts. Decoy files in the download
 * temp folder, and the check that the work temp folder ends up empty, show that the join leaves
 * other files alone and cleans up after itself.
 */
#include "tests/toolkit/joincase.h"

#include "services/folders.h"
#include "tests/support/clipcopies.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/toolkit/toolclips.h"
#include "tests/toolkit/toolpagesession.h"
#include "toolkit/videojionerwidget.h"
#include "widgets/mytempbutton2.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

// Picture::None with an empty size makes makeClip produce an audio-only clip at hz and rate.
Clip song(const QString &name, double seconds, int hz, int rate)
{
    return Clip{name, seconds}.shown(Clip::Picture::None, QSize()).sound(hz, rate);
}

namespace {
// A SubRip track per language, each with one cue from 0.5 s to 1 s that
// names the clip and the language.
bool addSubtitles(const QString &path, const Clip &clip, QString *error)
{
    // Each track's file sits next to the clip as path.language.srt, so languages never share a
    // file.
    QList<ToolClips::SubtitleTrack> tracks;
    for (const QString &language : clip.subtitleLanguages) {
        const QString subtitle = path + "." + language + ".srt";
        // SubRip with CRLF line ends; cueStart strips the \r again before matching.
        if (!TestFiles::write(subtitle, "1\r\n00:00:00,500 --> 00:00:01,000\r\n" + clip.subtitleLine(language).toUtf8()
                                            + "\r\n\r\n"))
            return false;
        tracks << ToolClips::SubtitleTrack{subtitle, clip.subtitleCodec, language};
    }
    return ToolClips::addSubtitles(path, tracks, error);
}

QString makeClip(const QString &path, const Clip &clip)
{
    // Pattern clips start from default options; every other picture kind starts from the marker
    // options for the clip's length and size.
    ClipMaker::Options options = clip.picture == Clip::Picture::Pattern
                                     ? ClipMaker::Options()
                                     : ToolClips::markerOptions(clip.seconds, clip.size);
    options.durationSeconds = clip.seconds;
    options.size = clip.size;
    options.frameRate = clip.frameRate;
    options.withAudio = clip.withAudio;
    // Picture::None alone turns the clip into sound only.
    options.audioOnly = clip.picture == Clip::Picture::None;
    options.audioFrequency = clip.pitch;
    options.sampleRate = clip.sampleRate;
    options.channels = clip.channels;
    // Starts as a one-element list with the base filters, which may be empty.
    QStringList filters{options.pictureFilters};
    if (!clip.sampleAspect.isEmpty())
        filters << "setsar=" + clip.sampleAspect;
    if (!clip.exactFrameRate.isEmpty())
        filters << "fps=" + clip.exactFrameRate;
    // Drops an empty base so the join has no leading comma: with no base and sampleAspect "4/3"
    // the filters become "setsar=4/3", not ",setsar=4/3".
    filters.removeAll(QString());
    options.pictureFilters = filters.join(',');
    // Many rows join the same plain clips.
    static ClipCopies plainClips;
    QString error;
    // Phone clips take their own maker; all other kinds go through the shared ClipCopies.
    bool made = clip.picture == Clip::Picture::Phone ? ToolClips::makePhoneClip(path, options, &error)
                                                     : plainClips.make(path, options, &error);
    // Each later step runs only if every step before it succeeded, in this order: cover, sound
    // first, subtitles, second sound. The first failure's error is reported.
    made = made && (!clip.cover || ToolClips::addCover(path, &error));
    made = made && (!clip.soundFirst || ToolClips::putSoundFirst(path, &error));
    made = made && (clip.subtitleLanguages.isEmpty() || addSubtitles(path, clip, &error));
    made = made && (!clip.secondSound || ToolClips::addSecondSound(path, clip.seconds, &error));
    return made ? QString() : "cannot make " + path + ": " + error;
}

// The second at which the SubRip cue with this line starts; -1 without one.
double cueStart(const QString &subRip, const QString &line)
{
    // Matches a timestamp line followed by exactly this text on the next line. "." does not cross
    // a newline, so the match cannot run past the timestamp line.
    const QRegularExpression cue("(\\d\\d):(\\d\\d):(\\d\\d),(\\d\\d\\d) --> .*\\n"
                                 + QRegularExpression::escape(line) + "\\n");
    // Removing \r turns CRLF into LF, and the added \n lets a cue on the last line match without a
    // trailing newline.
    const QRegularExpressionMatch found = cue.match(QString(subRip).remove('\r') + '\n');
    if (!found.hasMatch())
        return -1;
    // For example, "00:01:05,500" gives 0*3600 + 1*60 + 5 + 500/1000 = 65.5.
    return found.captured(1).toInt() * 3600 + found.captured(2).toInt() * 60 + found.captured(3).toInt()
           + found.captured(4).toInt() / 1000.0;
}
} // namespace

QString JoinCase::makeClips(const QString &folder, const QList<Clip> &clips)
{
    // Stops at the first clip that cannot be made and returns its message.
    for (const Clip &clip : clips) {
        const QString error = makeClip(folder + "/" + clip.name, clip);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

void JoinCase::addFiles(ToolPageSession &session, VideoJionerWidget &page, const QString &folder,
                        const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths << folder + "/" + name;
    // The paths go to the session before the add button is clicked.
    session.chooseFiles(paths);
    session.click(page.addfileButton);
}

QStringList JoinCase::workFolderEntries()
{
    // Lists everything in the work temp folder except . and ..; joinRow expects nothing to be left
    // after a join.
    return QDir(getWorkTempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

void JoinCase::addColumns()
{
    // The order of columns here must match the QFETCH names used in joinRow.
    QTest::addColumn<QList<Clip>>("clips");
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("output");
    QTest::addColumn<Holds>("holds");
    QTest::addColumn<QString>("nextOutput");   // what the next join writes; empty: not tried
}

void JoinCase::joinRow()
{
    QFETCH(QList<Clip>, clips);
    QFETCH(Holds, holds);
    // Installed for the whole row, so every overlay text of the join is recorded.
    RecordingToolHost host;
    VideoJionerWidget page(nullptr);
    ToolPageSession session(&page);
    // A folder per data tag, emptied first, keeps the rows' clips apart.
    const QString folder = TestSandbox::makeFolder(QString("join-") + QTest::currentDataTag());
    QCOMPARE(makeClips(folder, clips), QString());
    // Files of the user's under the working names stay untouched.
    const QString cache = getDownloadTempFolder();
    QVERIFY(TestFiles::write(cache + "/join.txt", "the user's list"));
    QVERIFY(TestFiles::write(cache + "/segment_0.mp4", "the user's video"));
    QStringList names;
    for (const Clip &clip : clips)
        names << clip.name;
    addFiles(session, page, folder, names);
    // The page must list one row per clip before the join can start.
    QCOMPARE(page.fileListTreeWidget->topLevelItemCount(), clips.size());
    QVERIFY(page.startButton->buttonEnabled);

    QCOMPARE(session.startAndWaitForMessage(), QString("Conversion completed."));
    QFETCH(int, method);
    QCOMPARE(page.joinMethod, method);
    QFETCH(QString, output);
    QCOMPARE(page.outputFilePath, folder + "/" + output);
    const QString joined = page.outputFilePath;
    const MediaProbe probe = MediaProbe::probe(joined);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    // An empty shownSize means the output must have no video stream at all; otherwise it must have
    // exactly one.
    QCOMPARE(probe.count("video"), holds.shownSize.isEmpty() ? 0 : 1);
    QCOMPARE(probe.count("audio"), holds.audioStreams);
    if (!holds.shownSize.isEmpty()) {
        const MediaProbe::Stream picture = probe.streamsOf("video").constFirst();
        QCOMPARE(picture.codec, QString("h264"));
        QCOMPARE(picture.sampleAspect, holds.sampleAspect);
        // Display aspect is compared only when the row gives one.
        if (!holds.displayAspect.isEmpty())
            QCOMPARE(picture.displayAspect, holds.displayAspect);
        QCOMPARE(picture.frameRate, holds.frameRate);
    }
    // Channels are compared only when the row expects sound.
    if (holds.audioStreams > 0)
        QCOMPARE(probe.streamsOf("audio").constFirst().channels, holds.channels);
    const QList<MediaProbe::Stream> subtitles = probe.streamsOf("subtitle");
    // Subtitle tracks must match the row's languages in count and in order.
    QCOMPARE(subtitles.size(), holds.subtitleLanguages.size());
    for (int i = 0; i < subtitles.size(); ++i) {
        const QString language = holds.subtitleLanguages.at(i);
        QCOMPARE(subtitles.at(i).language, language);
        // Every clip's cue, each at its clip's place.
        const QString text = ToolClips::subtitleText(joined, i);
        double start = 0;
        for (const Clip &clip : clips) {
            const double shown = cueStart(text, clip.subtitleLine(language));
            // Each cue must sit 0.5 s into its own clip within 0.1 s. For clips of 2 s and 3 s,
            // the cues are expected at 0.5 s and 2.5 s. A missing cue gives -1, which fails.
            QVERIFY2(qAbs(shown - (start + 0.5)) < 0.1, qPrintable(text));
            start += clip.seconds;
        }
    }
    double total = 0;
    for (const Clip &clip : clips)
        total += clip.seconds;
    // For example, clips of 2 s and 3 s need a container duration between 4.75 s and 5.25 s.
    QVERIFY2(qAbs(probe.durationSeconds - total) < 0.25, qPrintable(QString::number(probe.durationSeconds)));
    // Picture and sound each run as long as the clips together.
    for (const QString &stream : {QString("v:0"), QString("a:0")}) {
        // Streams the output does not have are skipped; v:0 and a:0 are ffmpeg's stream specifiers
        // for the first video and first audio stream.
        if (probe.count(stream.startsWith('v') ? "video" : "audio") == 0)
            continue;
        const double seconds = ToolClips::streamSeconds(joined, stream);
        QVERIFY2(qAbs(seconds - total) < 0.3, qPrintable(stream + " lasts " + QString::number(seconds)));
    }
    // Every clip shows in the first one's frame.
    double start = 0;
    for (const Clip &clip : clips) {
        if (!holds.shownSize.isEmpty())
            QCOMPARE(ToolClips::frameAt(joined, start + clip.seconds / 2).size, holds.shownSize);
        start += clip.seconds;
    }
    for (const auto &pitch : holds.pitches) {
        const double hz = ToolClips::pitchAt(joined, pitch.first);
        // A pair gives the second and the expected Hz, with a 2% margin: 440 Hz passes from 431.2
        // to 448.8.
        QVERIFY2(qAbs(hz - pitch.second) < pitch.second * 0.02,
                 qPrintable(QString("%1 Hz at %2 s").arg(hz).arg(pitch.first)));
    }
    if (holds.uprightAt >= 0) {
        const ToolClips::Frame frame = ToolClips::frameAt(joined, holds.uprightAt);
        const QString where = QString("marker %1,%2 %3x%4 in %5,%6 %7x%8")
                                  .arg(frame.marker.x()).arg(frame.marker.y())
                                  .arg(frame.marker.width()).arg(frame.marker.height())
                                  .arg(frame.content.x()).arg(frame.content.y())
                                  .arg(frame.content.width()).arg(frame.content.height());
        // The marker must sit within 3 px of the content's top-left corner and be smaller than
        // half of the content in each direction.
        QVERIFY2(qAbs(frame.marker.left() - frame.content.left()) <= 3, qPrintable(where));
        QVERIFY2(qAbs(frame.marker.top() - frame.content.top()) <= 3, qPrintable(where));
        QVERIFY2(frame.marker.width() < frame.content.width() / 2, qPrintable(where));
        QVERIFY2(frame.marker.height() < frame.content.height() / 2, qPrintable(where));
        const double shape = double(holds.uprightShape.width()) / holds.uprightShape.height();
        // Stored pixels, widened by their sample aspect as a player shows them.
        const double pixel = holds.sampleAspect.section(':', 0, 0).toDouble() / holds.sampleAspect.section(':', 1).toDouble();
        const double shown = pixel * frame.content.width() / frame.content.height();
        QVERIFY2(qAbs(shown - shape) < shape * 0.05, qPrintable(where));
    }
    // After the join the overlay must be hidden again and the start button enabled for another
    // run.
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    // The filter's progress runs against the sum of the inputs' durations.
    const QRegularExpression progress("^Converting\\.\\.\\.\\d+\\.\\d\\d%$");
    if (method == 1)
        QVERIFY2(!host.texts.filter(progress).isEmpty(), qPrintable(host.texts.join(" | ")));
    QCOMPARE(TestFiles::read(cache + "/join.txt"), QByteArray("the user's list"));
    QCOMPARE(TestFiles::read(cache + "/segment_0.mp4"), QByteArray("the user's video"));
    // No temporary files of the join may remain in the work folder.
    QCOMPARE(workFolderEntries(), QStringList());

    QFETCH(QString, nextOutput);
    if (nextOutput.isEmpty())
        return;
    // A second start on the same page and file list; the row's nextOutput names the file it must
    // write.
    QCOMPARE(session.startAndWaitForMessage(), QString("Conversion completed."));
    QCOMPARE(page.outputFilePath, folder + "/" + nextOutput);
}
