// The tutorials list, a property list: a list that is taken is written back
// as a property list and read again unchanged; one that is refused says why.

#include "FuzzCheck.h"

#include "help/TutorialsManager.h"

#include <QBuffer>
#include <QXmlStreamWriter>

using paneo::TutorialsManager;
using paneo::VideoTutorial;

namespace {

// The writer leaves a carriage return as it is, which a reader takes for a
// line end; a character reference keeps it.
void writeString(QXmlStreamWriter &writer, const QString &value)
{
    writer.writeStartElement(QStringLiteral("string"));
    const QStringList parts = value.split(u'\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            writer.writeEntityReference(QStringLiteral("#13"));
        writer.writeCharacters(parts[i]);
    }
    writer.writeEndElement();
}

QByteArray written(const QList<VideoTutorial> &tutorials)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("plist"));
    writer.writeStartElement(QStringLiteral("array"));
    for (const VideoTutorial &tutorial : tutorials) {
        writer.writeStartElement(QStringLiteral("dict"));
        for (const auto &[key, value] : {std::pair{QStringLiteral("id"), tutorial.id},
                                         std::pair{QStringLiteral("name"), tutorial.name},
                                         std::pair{QStringLiteral("url"), tutorial.url}}) {
            writer.writeTextElement(QStringLiteral("key"), key);
            writeString(writer, value);
        }
        writer.writeEndElement();
    }
    writer.writeEndDocument();
    return bytes;
}

std::optional<QList<VideoTutorial>> decoded(QByteArray bytes, QString *error)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return TutorialsManager::decode(buffer, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const auto tutorials = decoded(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    if (!tutorials) {
        PANEO_FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    QString again;
    PANEO_FUZZ_CHECK(decoded(written(*tutorials), &again) == tutorials);
    return 0;
}
