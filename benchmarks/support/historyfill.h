#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

namespace HistoryFill {

// Fills the history of the current cache folder as a long use would leave
// it: the program makes data.db (with the link firstUrl, when given), then
// insert runs once for each of the rows from firstRow up to rows, with the
// values valuesOf gives, in one transaction of a connection of its own.
void fill(const QString &firstUrl, int firstRow, int rows, const QString &insert,
          const std::function<QVariantList(int row)> &valuesOf);

} // namespace HistoryFill
