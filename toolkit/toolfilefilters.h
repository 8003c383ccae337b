#pragma once

#include <QString>

// Name filters of the tool pages' file dialogs.
class ToolFileFilters
{
public:
    // Videos and sound files, as the split and join pages offer them.
    static QString videoAndAudio();
};
