// libFuzzer target over the downloader output parsers and the info JSON
// reader; the input format is ParserInput's.
#include "fuzz/parserinput.h"

#include <QtGlobal>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ParserInput::feed(data, size);
    return 0;
}
