#pragma once

#include <QString>

// Name filters of the tool pages' file dialogs. Each ends with a filter of
// all files, so that a file without a suffix can be picked too.
class ToolFileFilters
{
public:
    // Videos and sound files, as the rotate, cut, split and join pages offer them.
    static QString videoAndAudio();
    // The videos the convert page takes.
    static QString videos();
    // The videos a sound track or subtitle is added to.
    static QString videosToMerge();
    // The sound files the add-audio page takes.
    static QString sounds();
    // The subtitle files the add-subtitle page takes.
    static QString subtitles();

private:
    static QString withAllFiles(const QString &filter);
};
