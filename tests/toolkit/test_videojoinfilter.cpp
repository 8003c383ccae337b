// The join page with the real ffmpeg on clips made here that differ in their
// suffix, size, rates, channels, pixel shape or which way up they stand: they
// join through the concat filter, each brought into the first clip's frame
// and rates. JoinCase judges what a joined file holds.
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/joincase.h"

class TestVideoJoinFilter : public QObject
{
    Q_OBJECT

private slots:
    void joins_data();
    void joins();
};

void TestVideoJoinFilter::joins_data()
{
    JoinCase::addColumns();
    using Picture = Clip::Picture;
    const QSize small(320, 240);
    const QSize wide(640, 360);
    const QSize tall(360, 640);

    QTest::newRow("mixed") << QList<Clip>{{"a.mp4", 2}, {"b.mkv", 3}} << 1 << "Join_file.mp4" << Holds{small}
                           << "Join_file(0).mp4";
    QTest::newRow("mixed, webm first") << QList<Clip>{{"a.webm", 3}, {"b.mp4", 2}} << 1 << "Join_file.mp4"
                                       << Holds{small} << "Join_file(0).mp4";

    // Pictures of other sizes are fitted into the first clip's; silence
    // stands in for a clip without sound.
    QTest::newRow("silent 360p, then 720p with sound")
        << QList<Clip>{Clip{"a.mp4", 2, false}.shown(Picture::Pattern, wide),
                       Clip{"b.mp4", 3}.shown(Picture::Pattern, QSize(1280, 720))}
        << 1 << "Join_file.mp4" << Holds{wide} << QString();
    QTest::newRow("with sound, then silent") << QList<Clip>{{"a.mkv", 2}, {"b.mkv", 3, false}} << 1
                                             << "Join_file.mkv" << Holds{small} << QString();
    Holds silent{small};
    silent.audioStreams = 0;
    QTest::newRow("silent, two sizes")
        << QList<Clip>{{"a.mp4", 2, false}, Clip{"b.mp4", 3, false}.shown(Picture::Pattern, wide)} << 1
        << "Join_file.mp4" << silent << QString();

    // Clips that only look alike: each is brought to the first one's frame
    // rate and sample rate, and the second tone keeps its pitch.
    QTest::newRow("two frame and sample rates")
        << QList<Clip>{Clip{"a.mp4", 4}.shown(Picture::Pattern, wide),
                       Clip{"b.mp4", 4}.shown(Picture::Pattern, wide).at(30).sound(880, 48000)}
        << 1 << "Join_file.mp4" << Holds{wide, {{2.0, 440}, {6.0, 880}}} << QString();
    // A phone clip stands upright, inside the first clip's frame.
    QTest::newRow("landscape, then phone")
        << QList<Clip>{Clip{"a.mp4", 2}.shown(Picture::Marker, wide), Clip{"b.mp4", 2}.shown(Picture::Phone, tall)}
        << 1 << "Join_file.mp4" << Holds{wide, {}, 2.5, tall} << QString();
    QTest::newRow("phone, then landscape")
        << QList<Clip>{Clip{"a.mp4", 2}.shown(Picture::Phone, tall), Clip{"b.mp4", 2}.shown(Picture::Marker, wide)}
        << 1 << "Join_file.mp4" << Holds{tall, {}, 2.5, wide} << QString();
    // Streams are taken by their kind, not by their place.
    QTest::newRow("sound first, mixed") << QList<Clip>{{"a.mp4", 2}, Clip{"b.mkv", 3}.withSoundFirst()} << 1
                                        << "Join_file.mp4" << Holds{small} << QString();
    // The sound takes the largest channel count.
    Holds stereo{small};
    stereo.channels = 2;
    QTest::newRow("mono, then stereo") << QList<Clip>{{"a.mp4", 2}, Clip{"b.mp4", 3}.inChannels(2)} << 1
                                       << "Join_file.mp4" << stereo << QString();
    // Clips alike but for the shape of their pixels: each keeps its own
    // shape as shown, inside the first clip's frame.
    Holds squareFrame{small, {}, 3.5, QSize(16, 9)};
    squareFrame.displayAspect = "4:3";
    QTest::newRow("square pixels, then wide ones")
        << QList<Clip>{Clip{"a.mp4", 2}.shown(Picture::Marker, small),
                       Clip{"b.mp4", 3}.shown(Picture::Marker, small).withPixels("4/3")}
        << 1 << "Join_file.mp4" << squareFrame << QString();
    Holds wideFrame{small, {}, 3.0, QSize(4, 3)};
    wideFrame.sampleAspect = "4:3";
    wideFrame.displayAspect = "16:9";
    QTest::newRow("wide pixels, then square ones, mixed")
        << QList<Clip>{Clip{"a.mkv", 2}.shown(Picture::Marker, small).withPixels("4/3"),
                       Clip{"b.mp4", 2}.shown(Picture::Marker, small)}
        << 1 << "Join_file.mp4" << wideFrame << QString();
    // The first clip's rate as it is, not as ffmpeg lists it rounded.
    Holds ntsc{small};
    ntsc.frameRate = "24000/1001";
    QTest::newRow("NTSC rate, then 25") << QList<Clip>{Clip{"a.mp4", 2}.atExactly("24000/1001"), {"b.mp4", 2}} << 1
                                        << "Join_file.mp4" << ntsc << QString();

    // Files of sound alone make a file of sound.
    const Holds tones{QSize(), {{1.0, 440}, {3.5, 880}}};
    QTest::newRow("songs of two suffixes") << QList<Clip>{song("a.m4a", 2, 440), song("b.wav", 3, 880, 48000)}
                                           << 1 << "Join_file.mp4" << tones << QString();
    QTest::newRow("songs of two sample rates")
        << QList<Clip>{song("a.mp3", 2, 440), song("b.mp3", 3, 880, 48000)} << 1 << "Join_file.mp3" << tones
        << QString();
}

void TestVideoJoinFilter::joins()
{
    JoinCase::joinRow();
}

POMAREL_TEST_MAIN(TestVideoJoinFilter)
#include "test_videojoinfilter.moc"
