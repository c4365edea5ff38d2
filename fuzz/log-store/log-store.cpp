// A line of the log store, which the export reads back: any line reads as an
// entry or as a damaged line, and an entry shows as one line of text.

#include "FuzzCheck.h"

#include "log/Log.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray line = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto entry = Log::LogEntry::fromLine(line);
    if (!entry)
        return 0;
    PANEO_FUZZ_CHECK(entry->date.isValid());
    PANEO_FUZZ_CHECK(entry->line().endsWith(entry->composedMessage));
    PANEO_FUZZ_CHECK(Log::LogEntry::fromJson(entry->toJson()) == entry);
    return 0;
}
