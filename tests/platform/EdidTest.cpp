#include "Edid.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::x11::Edid;
using paneo::x11::displayUuid;

namespace {

// A base block as monitors send it: header, ids, a name descriptor and the checksum.
QByteArray edidFixture(const char *vendor, quint16 product, quint32 serial, const QByteArray &name)
{
    QByteArray block(128, '\0');
    const unsigned char header[] = {0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00};
    std::copy(std::begin(header), std::end(header), block.begin());
    const quint16 packed = quint16((vendor[0] - 'A' + 1) << 10 | (vendor[1] - 'A' + 1) << 5 | (vendor[2] - 'A' + 1));
    block[8] = char(packed >> 8);
    block[9] = char(packed & 0xff);
    block[10] = char(product & 0xff);
    block[11] = char(product >> 8);
    for (int i = 0; i < 4; ++i)
        block[12 + i] = char(serial >> (8 * i));
    block[18] = 1;
    block[19] = 4;
    // Descriptor 2: display product name.
    block[72 + 3] = char(0xfc);
    QByteArray text = name.left(13);
    if (text.size() < 13)
        text += '\n';
    text = text.leftJustified(13, ' ');
    std::copy(text.begin(), text.end(), block.begin() + 72 + 5);
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += quint8(block[i]);
    block[127] = char((256 - sum % 256) % 256);
    return block;
}

const QByteArray dell = edidFixture("DEL", 0xa0e1, 0, "DELL U2720Q");

} // namespace

TEST(EdidTest, readsTheIdentifyingFields)
{
    const auto edid = Edid::parse(dell + QByteArray(128, '\0').replace(0, 1, "\x02"));
    ASSERT_FALSE(Edid::parse(dell + QByteArray(100, '\0')).has_value());
    const auto base = Edid::parse(dell);
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(base->vendor, u"DEL"_s);
    EXPECT_EQ(base->product, 0xa0e1);
    EXPECT_EQ(base->serial, 0u);
    EXPECT_EQ(base->name, u"DELL U2720Q"_s);
    // An extension block does not change what the base block says.
    ASSERT_TRUE(edid.has_value());
    EXPECT_EQ(edid->name, base->name);
}

TEST(EdidTest, refusesDamagedData)
{
    QByteArray badHeader = dell;
    badHeader[1] = 0;
    QByteArray badChecksum = dell;
    badChecksum[127] = char(badChecksum[127] + 1);
    const QList<QPair<const char *, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"short", dell.left(127)},
        {"not whole blocks", dell + QByteArray(1, '\0')},
        {"header", badHeader},
        {"checksum", badChecksum},
    };
    for (const auto &[name, bytes] : cases)
        EXPECT_FALSE(Edid::parse(bytes).has_value()) << name;
}

TEST(EdidTest, twinMonitorsOnTwoConnectorsGetDistinctStableIds)
{
    const QString left = displayUuid(dell, u"DP-1"_s, u"DP-1"_s);
    const QString right = displayUuid(dell, u"DP-2"_s, u"DP-2"_s);
    EXPECT_NE(left, right);
    EXPECT_EQ(left, displayUuid(dell, u"DP-1"_s, u"DP-1"_s));
    // Stored configurations are keyed by these ids: they must never change between versions.
    EXPECT_EQ(left.toStdString(), "C0D952C5-33CF-515D-9A72-6D697DA2E2E1");

    const QRegularExpression form(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    EXPECT_TRUE(form.match(left).hasMatch()) << left.toStdString();

    // Another monitor on the same connector is another display.
    EXPECT_NE(left, displayUuid(edidFixture("DEL", 0xa0e1, 7, "DELL U2720Q"), u"DP-1"_s, u"DP-1"_s));
}

TEST(EdidTest, monitorsWithoutEdidAreNamedByTheirMonitor)
{
    const QString first = displayUuid({}, {}, u"M1"_s);
    EXPECT_EQ(first, displayUuid({}, {}, u"M1"_s));
    EXPECT_NE(first, displayUuid({}, {}, u"M2"_s));
    // Damaged EDID counts as none rather than failing the display.
    EXPECT_EQ(displayUuid(dell.left(64), {}, u"M1"_s), first);
}
