// A remote configuration answer: only a JSON object counts, and only its
// booleans are taken.

#include "FuzzCheck.h"

#include "services/RemoteConfigClient.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto values = paneo::RemoteConfigClient::parseValues(body);
    PANEO_FUZZ_CHECK(values.has_value() == QJsonDocument::fromJson(body).isObject());
    return 0;
}
