#include "download/history/dliteminfo.h"

// Linked whole by corelinks.cmake to show what the history needs.
int main()
{
    return DLItemInfo().url.isEmpty() ? 0 : 1;
}
