/*
 * Each playlist parser takes the list state out of the object as a PlaylistReading, hands it to
 * PlaylistParser with new text and writes the result back, so entries found by earlier calls carry
 * into later ones. The subtitle parser keeps m_subListState between calls, so a chunk that starts
 * inside the captions section is read as such.
 */
#include "download/drovitzobj.h"

#include "download/dljsondata.h"
#include "download/playlistparser.h"
#include "download/subtitlelistparser.h"

void DrovitzObj::parseSubtitlesList(const QString &text)
{
    // The parser is told when the info record has no auto captions.
    const bool infoHasNoCaptions = m_infoJson && !m_infoJson->m_hasAutoCaptions;
    const SubtitleListReading reading = SubtitleListParser::read(text, m_subListState, infoHasNoCaptions);
    m_subListState = reading.inCaptions;
    // Languages are appended, and the two flags below are only ever set here, never cleared.
    m_subtitleLangs += reading.subtitleLangs;
    m_autoCaptionLangs += reading.autoCaptionLangs;
    if (reading.parsed)
        m_subListParsed = true;
    if (reading.noSubtitles)
        m_noSubtitles = true;
}

void DrovitzObj::parseBiliPages(const QString &text)
{
    applyPlaylistReading(PlaylistParser::readBiliListing(text, m_url, playlistReading(), BiliListing::Pages));
}

void DrovitzObj::parseBiliEpList(const QString &text)
{
    applyPlaylistReading(PlaylistParser::readBiliListing(text, m_url, playlistReading(), BiliListing::Episodes));
}

void DrovitzObj::parseBiliData(const QString &text)
{
    applyPlaylistReading(PlaylistParser::readBiliListing(text, m_url, playlistReading(), BiliListing::Videos));
}

void DrovitzObj::parsePlaylistEntries(const QString &text)
{
    applyPlaylistReading(PlaylistParser::readFlatPlaylist(text, playlistReading()));
}

void DrovitzObj::parsePlaylistTitles(const QString &text)
{
    applyPlaylistReading(PlaylistParser::readYougetEntries(text, m_url, playlistReading()));
}

PlaylistReading DrovitzObj::playlistReading() const
{
    PlaylistReading list;
    list.listTitle = m_listTitle;
    list.entryNames = m_entryNames;
    list.entryUrls = m_entryUrls;
    list.entriesWithoutTitle = m_entriesWithoutTitle;
    return list;
}

void DrovitzObj::applyPlaylistReading(const PlaylistReading &list)
{
    m_listTitle = list.listTitle;
    m_entryNames = list.entryNames;
    m_entryUrls = list.entryUrls;
    m_entriesWithoutTitle = list.entriesWithoutTitle;
}
