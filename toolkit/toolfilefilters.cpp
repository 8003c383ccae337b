#include "toolkit/toolfilefilters.h"

QString ToolFileFilters::videoAndAudio()
{
    return QStringLiteral(
        "Media (*.mp4 *.mpeg *.mpg *.asf *.avi *.DV *.flv *.M2TS *.M4V *.mkv *.MOD *.mov *.MTS *.RA *.3g2 *.3gp *.rm "
        "*.rmvb *.td *.TOD *.trp *.ts *.vob *.wmv *asf *.aac *.ac3 *.aiff *.amr *.ape *.flac *.iff *.m4a *.mka *.mp2 "
        "*.mp3 *.ogg *.ra *.wav *.wma *.aac *.ac3 *.amr)");
}

QString ToolFileFilters::videos()
{
    return QStringLiteral(
        "Media (*.mp4 *.mpeg *.mpg *.asf *.avi *.DV *.flv *.M2TS *.M4V *.mkv *.MOD *.mov *.MTS *.RA *.3g2 *.3gp "
        "*.rm *.rmvb *.td *.TOD *.trp *.ts *.vob *.wmv *asf *.webm)");
}

QString ToolFileFilters::videosToMerge()
{
    return QStringLiteral("Media (*.mp4 *.mpeg *.mpg *.asf *.avi *.mkv *.mov)");
}
