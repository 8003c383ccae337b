#pragma once

#include <QString>
#include <QStringList>

// The entries of a list link: names and links side by side.
struct PlaylistReading
{
    QString listTitle;
    QStringList entryNames;
    QStringList entryUrls;
    // Some entry came without a title (its id stands in), or the list has none.
    bool entriesWithoutTitle = false;
};

// The listing kinds of the bilibili helper, in the order they are tried.
enum class BiliListing { Pages, Episodes, Videos };

// Reads the list outputs of the tools. Each takes the list as it stands and
// returns it updated; input a parser cannot use leaves the list as it was.
namespace PlaylistParser {

// The bilibili helper's listing between its start and end markers, tried as
// each kind from `first` on; adds to the list. url: the item's link.
PlaylistReading readBiliListing(const QString &text, const QString &url, PlaylistReading list,
                                BiliListing first = BiliListing::Pages);
// youtube-dl's flat playlist JSON; replaces the list.
PlaylistReading readFlatPlaylist(const QString &text, PlaylistReading list);
// you-get's JSON objects, one per entry; replaces the list.
PlaylistReading readYougetEntries(const QString &text, const QString &url, PlaylistReading list);

} // namespace PlaylistParser
