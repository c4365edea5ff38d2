// The sync file another machine's sync tool writes: only a JSON object is
// taken, and anything else is refused with a reason for the log.

#include "FuzzCheck.h"

#include <FolderKeyValueSync.h>

#include <QJsonDocument>

using paneo::platform::FolderKeyValueSync;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const auto values = FolderKeyValueSync::parse(bytes, &error);
    if (!values) {
        PANEO_FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    PANEO_FUZZ_CHECK(QJsonDocument::fromJson(bytes).isObject());
    return 0;
}
