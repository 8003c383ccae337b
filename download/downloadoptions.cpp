#include "download/downloadoptions.h"

DownloadOptions &downloadOptions()
{
    static DownloadOptions options;
    return options;
}
