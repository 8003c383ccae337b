/*
 * Builds file dialog filter strings: withAllFiles appends an all-files filter to each fixed list
 * of name patterns.
 */
#include "toolkit/toolfilefilters.h"

#include <QCoreApplication>

QString ToolFileFilters::videoAndAudio()
{
    return withAllFiles(QStringLiteral(
        "Media (*.mp4 *.mpeg *.mpg *.asf *.avi *.DV *.flv *.M2TS *.M4V *.mkv *.MOD *.mov *.MTS *.RA *.3g2 *.3gp *.rm "
        "*.rmvb *.td *.TOD *.trp *.ts *.vob *.wmv *asf *.aac *.ac3 *.aiff *.amr *.ape *.flac *.iff *.m4a *.mka *.mp2 "
        "*.mp3 *.ogg *.ra *.wav *.wma *.aac *.ac3 *.amr)"));
}

QString ToolFileFilters::videos()
{
    return withAllFiles(QStringLiteral(
        "Media (*.mp4 *.mpeg *.mpg *.asf *.avi *.DV *.flv *.M2TS *.M4V *.mkv *.MOD *.mov *.MTS *.RA *.3g2 *.3gp "
        "*.rm *.rmvb *.td *.TOD *.trp *.ts *.vob *.wmv *asf *.webm)"));
}

QString ToolFileFilters::videosToMerge()
{
    return withAllFiles(QStringLiteral("Media (*.mp4 *.mpeg *.mpg *.asf *.avi *.mkv *.mov)"));
}

QString ToolFileFilters::sounds()
{
    return withAllFiles(QStringLiteral("Media (*.mp3 *.aac *.m4a)"));
}

QString ToolFileFilters::subtitles()
{
    return withAllFiles(QStringLiteral("subtitle (*.srt)"));
}

QString ToolFileFilters::withAllFiles(const QString &filter)
{
    // ";;" separates filters in a Qt dialog filter string. For example, subtitles() gives
    // "subtitle (*.srt);;All files (*)", with the label translated under the ToolFileFilters
    // context because this class has no tr.
    return filter + QStringLiteral(";;") + QCoreApplication::translate("ToolFileFilters", "All files")
           + QStringLiteral(" (*)");
}
