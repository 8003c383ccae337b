/*
 * Defaults a format to unclassified with zero sizes; pixels() multiplies width and height modulo
 * 2^32.
 */
#include "download/dlformatitem.h"

#include <cstdint>

DLFormatItem::DLFormatItem()
    : kind(DL_FormatUnclassified)
    , width(0)
    , height(0)
    , abr(0)
    , filesize(0)
    , totalFilesize(0)
    , fps(0)
{
}

int DLFormatItem::pixels() const
{
    return static_cast<int32_t>(static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
}
