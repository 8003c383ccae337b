#pragma once

#include <QString>

class DLJsonData;

// Picks the format to try after the tool refused one.
namespace FormatFallback {

// Selects the next alternative to the failed format in the record and
// returns its id; each further failure of the same record moves one on.
// Empty when the record has no such format.
QString choose(DLJsonData *djson, const QString &failedId);

} // namespace FormatFallback
