/*
 * Resets every field of the item to its default-constructed value.
 */
#include "download/history/dliteminfo.h"

void DLItemInfo::clear()
{
    *this = DLItemInfo();
}
