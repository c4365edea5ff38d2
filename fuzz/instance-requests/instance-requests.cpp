// What a peer writes to the instance socket: a request is complete, waits
// for more bytes or is refused, and never claims more than it was given or
// paths beyond PATH_MAX.

#include "FuzzCheck.h"

#include "desktop/SingleInstance.h"

using paneo::SingleInstance;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList paths;
    qsizetype consumed = -1;
    if (SingleInstance::parseRequest(bytes, &paths, &consumed) != SingleInstance::Parse::Complete)
        return 0;
    PANEO_FUZZ_CHECK(consumed >= 4 && consumed <= bytes.size());
    for (const QString &path : std::as_const(paths))
        PANEO_FUZZ_CHECK(!path.isEmpty() && path.size() <= 4096);
    return 0;
}
