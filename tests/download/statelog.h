#pragma once

#include <QList>
#include <QObject>

class DLItemData;

// Every state an item announced (updateShow, updateParsed, updateDownload),
// in order, without repeats.
class StateLog : public QObject
{
public:
    explicit StateLog(DLItemData &item);
    QList<int> states;

private:
    void note(int state);
};
