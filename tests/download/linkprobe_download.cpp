#include "download/partfilenames.h"

// Linked whole by corelinks.cmake to show what the download core needs.
int main()
{
    return PartFileNames::partPath(QStringLiteral("probe"), 1).isEmpty() ? 1 : 0;
}
