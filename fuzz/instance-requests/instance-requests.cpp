// What a peer writes to the instance socket: a request is complete, waits
// for more bytes or is refused, never claims more than it was given, paths
// beyond PATH_MAX or a startup id that would need quoting, and reads back as
// the bytes it came from.

#include "FuzzCheck.h"

#include "desktop/SingleInstance.h"

using paneo::SingleInstance;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    SingleInstance::Request request;
    qsizetype consumed = -1;
    if (SingleInstance::parseRequest(bytes, &request, &consumed) != SingleInstance::Parse::Complete)
        return 0;
    PANEO_FUZZ_CHECK(consumed >= 16 && consumed <= bytes.size());
    for (const QString &path : std::as_const(request.paths))
        PANEO_FUZZ_CHECK(!path.isEmpty() && path.size() <= 4096);
    for (const char c : std::as_const(request.startupId))
        PANEO_FUZZ_CHECK(c > ' ' && c < 0x7f && c != '"' && c != '\\');
    PANEO_FUZZ_CHECK(SingleInstance::encodeRequest(request) == bytes.first(consumed));
    return 0;
}
