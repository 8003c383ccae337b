#pragma once

#include <QString>

#include <memory>

class DLJsonData;

// Reads you-get's "--json" description of an item into an info record.
namespace YougetStreamsParser {

// The record with one format per stream, normalised; null when the text is
// no JSON object. url: the item's link, the record's web page.
std::unique_ptr<DLJsonData> read(const QString &text, const QString &url);

} // namespace YougetStreamsParser
