#pragma once

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>

class ToolPageSession;
class VideoJionerWidget;

// One input of a join: a testsrc clip unless told otherwise.
struct Clip
{
    enum class Picture { Pattern, Marker, Phone, None };

    QString name;
    double seconds;
    bool withAudio = true;
    QSize size = QSize(320, 240);   // as shown
    int frameRate = 25;
    int sampleRate = 44100;
    int pitch = 440;
    Picture picture = Picture::Pattern;
    bool cover = false;
    bool soundFirst = false;
    QString sampleAspect = QString();        // of its pixels ("4/3"); empty: square
    QString exactFrameRate = QString();      // ("24000/1001"); empty: frameRate
    int channels = 1;
    QStringList subtitleLanguages = {};      // a SubRip track for each, saying name and language
    QString subtitleCodec = "copy";          // how those tracks are stored ("ass"); copy: SubRip
    bool secondSound = false;                // a second sound stream after the others

    Clip shown(Picture kind, const QSize &shownSize) const
    {
        Clip clip = *this;
        clip.picture = kind;
        clip.size = shownSize;
        return clip;
    }
    Clip sound(int hz, int rate = 44100) const
    {
        Clip clip = *this;
        clip.pitch = hz;
        clip.sampleRate = rate;
        return clip;
    }
    Clip at(int fps) const
    {
        Clip clip = *this;
        clip.frameRate = fps;
        return clip;
    }
    Clip withCover() const
    {
        Clip clip = *this;
        clip.cover = true;
        return clip;
    }
    Clip withSoundFirst() const
    {
        Clip clip = *this;
        clip.soundFirst = true;
        return clip;
    }
    Clip withPixels(const QString &aspect) const
    {
        Clip clip = *this;
        clip.sampleAspect = aspect;
        return clip;
    }
    Clip atExactly(const QString &rate) const
    {
        Clip clip = *this;
        clip.exactFrameRate = rate;
        return clip;
    }
    Clip inChannels(int count) const
    {
        Clip clip = *this;
        clip.channels = count;
        return clip;
    }
    Clip withSubtitles(const QStringList &languages) const
    {
        Clip clip = *this;
        clip.subtitleLanguages = languages;
        return clip;
    }
    Clip withSubtitlesAs(const QString &codec, const QStringList &languages) const
    {
        Clip clip = withSubtitles(languages);
        clip.subtitleCodec = codec;
        return clip;
    }
    Clip withSecondSound() const
    {
        Clip clip = *this;
        clip.secondSound = true;
        return clip;
    }
    // The text of its subtitle in one language.
    QString subtitleLine(const QString &language) const
    {
        return name + " " + language;
    }
};

// A file of sound alone.
Clip song(const QString &name, double seconds, int hz, int rate = 44100);

// What the joined file must hold.
struct Holds
{
    QSize shownSize = QSize();                 // of its picture; empty: no picture at all
    QList<QPair<double, int>> pitches = {};    // the sound's pitch at these seconds
    double uprightAt = -1;                     // a second at which a marker picture shows upright
    QSize uprightShape = QSize();              // the shape of that picture, fitted into the frame
    int audioStreams = 1;
    QString sampleAspect = "1:1";              // of its picture
    QString displayAspect = QString();         // of its picture; empty: not checked
    QString frameRate = "25/1";                // of its picture
    int channels = 1;                          // of its sound
    QStringList subtitleLanguages = {};        // of its subtitle tracks, in order
};

Q_DECLARE_METATYPE(Clip)
Q_DECLARE_METATYPE(Holds)

// Joins on the join page with the real ffmpeg, one table row each: the clips
// made here, the method the page takes, the name it writes and what the
// joined file holds, judged by ffprobe and ffmpeg: its streams, the size it
// shows, the shape of its pixels, its frame rate, how long each stream runs,
// the pitch and channels of its sound, its subtitles and which way up its
// picture stands.
class JoinCase
{
public:
    // Makes the clips in a new folder; empty on success, else ffmpeg's complaint.
    static QString makeClips(const QString &folder, const QList<Clip> &clips);
    static void addFiles(ToolPageSession &session, VideoJionerWidget &page, const QString &folder,
                         const QStringList &names);
    static QStringList workFolderEntries();

    // The columns of a table of joins.
    static void addColumns();
    // Joins the row's clips on a new page and checks what the joined file holds.
    static void joinRow();
};
