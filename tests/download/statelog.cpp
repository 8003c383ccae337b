/*
 * Subscribes to the item's three update signals and feeds the state each carries to note, so a
 * test can read the item's state sequence.
 */
#include "tests/download/statelog.h"

#include "download/dlitemdata.h"

StateLog::StateLog(DLItemData &item)
{
    connect(&item, &DLItemData::updateShow, this, [this](DLItemData *shown) { note(shown->m_state); });
    connect(&item, &DLItemData::updateParsed, this, [this, &item] { note(item.m_state); });
    connect(&item, &DLItemData::updateDownload, this, [this, &item] { note(item.m_state); });
}

void StateLog::note(int state)
{
    // Only a change is kept: states 2, 2, 3 are logged as 2, 3.
    if (states.isEmpty() || states.last() != state)
        states << state;
}
