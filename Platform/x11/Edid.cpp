#include "Edid.h"

#include <QHash>
#include <QMutex>
#include <QUuid>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace paneo::x11 {

namespace {

constexpr int blockSize = 128;
constexpr unsigned char header[] = {0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00};
constexpr int descriptorOffsets[] = {54, 72, 90, 108};
constexpr unsigned char nameTag = 0xfc;
constexpr unsigned char serialTag = 0xff;

// Fixed namespace of Paneo's display ids; never change it, stored
// per-display configurations are keyed by the ids made from it.
const QUuid displayNamespace(u"{6f1c2d4e-8a3b-4c59-9e71-2b5d0f83a6c4}"_s);

quint8 byteAt(const QByteArray &bytes, int i)
{
    return static_cast<quint8>(bytes.at(i));
}

// A text descriptor holds up to 13 bytes, ended by a line feed and padded with blanks.
QString descriptorText(const QByteArray &bytes, int offset)
{
    QByteArray text = bytes.mid(offset + 5, 13);
    const qsizetype end = text.indexOf('\n');
    if (end >= 0)
        text.truncate(end);
    return QString::fromLatin1(text).trimmed();
}

} // namespace

std::optional<Edid> Edid::parse(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() % blockSize != 0)
        return std::nullopt;
    if (!bytes.startsWith(QByteArray::fromRawData(reinterpret_cast<const char *>(header), sizeof header)))
        return std::nullopt;
    const auto base = QByteArrayView(bytes).first(blockSize);
    const unsigned sum = std::accumulate(base.begin(), base.end(), 0u,
                                         [](unsigned total, char c) { return total + static_cast<quint8>(c); });
    if (sum % 256 != 0)
        return std::nullopt;

    Edid edid;
    // Manufacturer id: three letters of five bits each, 'A' = 1, big-endian.
    const quint16 packed = quint16(byteAt(bytes, 8) << 8 | byteAt(bytes, 9));
    for (int shift : {10, 5, 0}) {
        const int letter = (packed >> shift) & 0x1f;
        edid.vendor += letter >= 1 && letter <= 26 ? QChar(u'A' + letter - 1) : QChar(u'?');
    }
    edid.product = quint16(byteAt(bytes, 10) | byteAt(bytes, 11) << 8);
    edid.serial = quint32(byteAt(bytes, 12)) | quint32(byteAt(bytes, 13)) << 8 | quint32(byteAt(bytes, 14)) << 16
        | quint32(byteAt(bytes, 15)) << 24;
    for (int offset : descriptorOffsets) {
        // Display descriptors start with a zero pixel clock.
        if (byteAt(bytes, offset) != 0 || byteAt(bytes, offset + 1) != 0)
            continue;
        const quint8 tag = byteAt(bytes, offset + 3);
        if (tag == nameTag)
            edid.name = descriptorText(bytes, offset);
        else if (tag == serialTag)
            edid.serialText = descriptorText(bytes, offset);
    }
    return edid;
}

namespace {

QString makeDisplayUuid(const QByteArray &edidBytes, const QString &connector, const QString &monitorName)
{
    QString key;
    if (const auto edid = Edid::parse(edidBytes)) {
        key = u"edid:%1:%2:%3:%4:%5|"_s.arg(edid->vendor)
                  .arg(edid->product)
                  .arg(edid->serial)
                  .arg(edid->serialText, edid->name);
    }
    key += u"connector:"_s + connector + u"|monitor:"_s + monitorName;
    return QUuid::createUuidV5(displayNamespace, key).toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// Every window action names its screens: the hash is made once per monitor.
QString displayUuid(const QByteArray &edidBytes, const QString &connector, const QString &monitorName)
{
    static QMutex mutex;
    static QHash<QByteArray, QString> made;
    const QByteArray key = edidBytes + '\0' + connector.toUtf8() + '\0' + monitorName.toUtf8();
    const QMutexLocker lock(&mutex);
    if (const auto it = made.constFind(key); it != made.cend())
        return *it;
    // Monitors come and go a few at a time; a server that makes up new ones forever starts afresh.
    if (made.size() >= 64)
        made.clear();
    return made.insert(key, makeDisplayUuid(edidBytes, connector, monitorName)).value();
}

} // namespace paneo::x11
