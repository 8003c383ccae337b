/*
 * Clears an item record by assigning it a default-constructed one.
 */
#include "download/dliteminfo.h"

void DLItemInfo::clear()
{
    *this = DLItemInfo();
}
