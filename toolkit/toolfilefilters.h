#pragma once

#include <QString>

// Name filters of the tool pages' file dialogs.
class ToolFileFilters
{
public:
    // Videos and sound files, as the rotate, cut, split and join pages offer them.
    static QString videoAndAudio();
    // The videos the convert page takes.
    static QString videos();
    // The videos a sound track or subtitle is added to.
    static QString videosToMerge();
};
