// The layout model: equality, grids, and the file format read and written
// byte for byte.

#include "LayoutBuilder.h"

#include "layouts/Layout.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

using namespace Qt::Literals::StringLiterals;
using paneo::IndexPath;
using paneo::Layout;

namespace {

// Tests the Layout value type alone, without a store: its equality and hash, the shared empty
// layout, and the JSON list read by Layout::decodeList and written by Layout::encodeList. The
// helpers build layouts through paneo::test::layout with one fixed date, set shortcuts or pin on a
// copy, and let decode and encode turn a failure into an empty list or empty bytes. The golden
// file is read back and rewritten byte for byte. fields prints every member of a decoded list, the
// date's bit pattern included, so two readers of the same text can be compared as plain strings.
constexpr qint64 command = 0x100;
constexpr qint64 shift = 0x200;

// The default date makes layouts built here equal in date unless a case passes another one.
Layout layout(IndexPath min, IndexPath max, qint64 columns, qint64 rows, double date = 700000000.5)
{
    return paneo::test::layout(min, max, columns, rows, date);
}

// Takes the layout by value and returns the changed copy; std::nullopt clears a shortcut.
Layout withShortcuts(Layout base, std::optional<Layout::GlobalShortcut> shortcut,
                     std::optional<Layout::LocalShortcut> localShortcut)
{
    base.shortcut = shortcut;
    base.localShortcut = localShortcut;
    return base;
}

Layout pinned(Layout base)
{
    base.pin = true;
    return base;
}

QByteArray goldenFile()
{
    QFile file(QStringLiteral(PANEO_LAYOUT_TEST_DATA "/layouts.paneo"));
    // EXPECT instead of ASSERT, so a missing file still returns empty bytes and the test fails on
    // the content.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QList<Layout> decode(const QByteArray &json, QString *error = nullptr)
{
    QString ignored;
    // A refused list becomes an empty one; tests that must tell refusal from "[]" call decodeList
    // directly.
    return Layout::decodeList(json, error ? error : &ignored).value_or(QList<Layout>());
}

QByteArray encode(const QList<Layout> &layouts)
{
    QString error;
    // A refused list encodes as empty bytes.
    return Layout::encodeList(layouts, &error).value_or(QByteArray());
}

struct EqualityCase {
    const char *name;
    Layout lhs;
    Layout rhs;
    // sameParameters is the expected hasSameParameters result, which looks at proportions only;
    // equal is the expected result of ==.
    bool sameParameters;
    bool equal;
};

// Layouts are equal by proportion, date, shortcuts and pin; the id and the grid size do not count.
TEST(LayoutTest, EqualityAndHashFollowProportionsDateShortcutsAndPin)
{
    const Layout base = layout({0, 0}, {0, 0}, 2, 2);
    const Layout::GlobalShortcut commandK(40, command);
    const Layout::LocalShortcut digitOne(18, 0);
    const EqualityCase cases[] = {
        {"only the id differs", base, layout({0, 0}, {0, 0}, 2, 2), true, true},
        {"1 of 2 columns equals 2 of 4", base, layout({0, 0}, {1, 1}, 4, 4), true, true},
        {"same place, other span", base, layout({0, 0}, {1, 0}, 4, 4), false, false},
        {"same span, other place", base, layout({1, 0}, {1, 0}, 2, 2), false, false},
        {"pin differs", base, pinned(base), true, false},
        {"date differs", base, layout({0, 0}, {0, 0}, 2, 2, 700000000.25), true, false},
        {"global shortcut differs", base, withShortcuts(base, commandK, std::nullopt), true, false},
        {"local shortcut differs", base, withShortcuts(base, std::nullopt, digitOne), true, false},
        {"modifiers differ", withShortcuts(base, commandK, digitOne),
         withShortcuts(base, Layout::GlobalShortcut(40, command | shift), digitOne), true, false},
        {"equal shortcuts", withShortcuts(base, commandK, digitOne), withShortcuts(base, commandK, digitOne), true, true},
        {"the empty layout is not even equal to itself", Layout::empty(), Layout::empty(), false, false},
    };
    for (const EqualityCase &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.lhs.hasSameParameters(test.rhs), test.sameParameters);
        EXPECT_EQ(test.lhs == test.rhs, test.equal);
        // Both orders are checked, so the comparison must give the same answer either way.
        EXPECT_EQ(test.rhs == test.lhs, test.equal);
        if (test.equal) {
            // Hashes are compared only for equal layouts; unequal ones may still collide.
            EXPECT_EQ(qHash(test.lhs), qHash(test.rhs));
        }
    }
    // base and the 4 by 4 layout are equal and fold into one element; the pinned copy is the
    // second.
    EXPECT_EQ(QSet<Layout>({base, layout({0, 0}, {1, 1}, 4, 4), pinned(base)}).size(), 2);
}

TEST(LayoutTest, EmptyLayoutHasNoGrid)
{
    const Layout &empty = Layout::empty();
    // Layout::empty() returns a reference to one shared object, so both calls give the same
    // address.
    EXPECT_EQ(&empty, &Layout::empty());
    EXPECT_EQ(empty.columns, 0);
    EXPECT_EQ(empty.rows, 0);
    EXPECT_FALSE(empty.shortcut || empty.localShortcut || empty.pin);
    // The id is 36 upper-case characters, the form of the golden file's ids.
    EXPECT_EQ(empty.id.size(), 36);
    EXPECT_EQ(empty.id, empty.id.toUpper());
}

// A layouts file written on another machine comes back out byte for byte.
TEST(LayoutTest, GoldenFileRoundTripsByteForByte)
{
    const QByteArray golden = goldenFile();
    QString error;
    const auto layouts = Layout::decodeList(golden, &error);
    ASSERT_TRUE(layouts) << error.toStdString();
    ASSERT_EQ(layouts->size(), 3);
    const Layout &first = layouts->at(0);
    EXPECT_EQ(first.id, u"6F1D8C7A-3B2E-4C59-9A1E-2D4B7C8E9F01"_s);
    EXPECT_EQ(first.minIndexPath, (IndexPath{0, 0}));
    EXPECT_EQ(first.maxIndexPath, (IndexPath{1, 2}));
    EXPECT_EQ(first.columns, 4);
    EXPECT_EQ(first.rows, 3);
    // The date is compared as an exact double, so decoding must not lose a bit.
    EXPECT_EQ(first.updatedDate, 726842523.4512339);
    EXPECT_EQ(first.shortcut, Layout::GlobalShortcut(123, 6400));
    EXPECT_EQ(first.localShortcut, Layout::LocalShortcut(18, 0));
    EXPECT_TRUE(first.pin);
    EXPECT_FALSE(layouts->at(1).localShortcut);
    EXPECT_FALSE(layouts->at(2).shortcut);

    // Re-encoding must give the golden bytes, key order and number form included.
    EXPECT_EQ(encode(*layouts), golden);
}

TEST(LayoutTest, DatesRoundTripBitExact)
{
    // The dates need up to 17 significant digits, include a negative value and the double next to
    // an integer, and range down to 1e-7.
    const double dates[] = {0.1, 726842523.4512339, 726842523.0, 1e-7, -31622400.000001, 7.5e15,
                            std::nextafter(726842523.0, 1e9), 123456789.12345679};
    for (const double date : dates) {
        const QByteArray json = encode({layout({0, 0}, {0, 0}, 1, 1, date)});
        const QList<Layout> back = decode(json);
        ASSERT_EQ(back.size(), 1) << json.toStdString();
        // Bit patterns are compared, so a value that compares equal but has other bits would fail.
        EXPECT_EQ(std::bit_cast<quint64>(back.first().updatedDate), std::bit_cast<quint64>(date)) << json.toStdString();
    }
    // A whole-number date is written without a fraction.
    EXPECT_TRUE(encode({layout({0, 0}, {0, 0}, 1, 1, 726842523.0)}).contains("\"updatedDate\":726842523,"));
}

TEST(LayoutTest, OptionalKeysAreLeftOutAndDefaulted)
{
    const QByteArray json = encode({layout({0, 0}, {0, 0}, 1, 1)});
    // Absent shortcuts are left out, while pin is written even when false.
    EXPECT_FALSE(json.contains("shortcut")) << json.toStdString();
    EXPECT_FALSE(json.contains("localShortcut"));
    EXPECT_TRUE(json.contains("\"pin\":false"));

    // No id and no pin, a null shortcut and an unknown member: all are accepted.
    const QByteArray noIdNoPin = R"([{"minIndexPath":{"indexes":[0,0]},"maxIndexPath":{"indexes":[0,0]},)"
                                 R"("columns":1,"rows":1,"updatedDate":1,"shortcut":null,"extra":"ignored"}])";
    const QList<Layout> first = decode(noIdNoPin);
    const QList<Layout> second = decode(noIdNoPin);
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_FALSE(first.first().pin);
    EXPECT_FALSE(first.first().shortcut);
    EXPECT_EQ(first.first().id.size(), 36);
    // A missing id gets a fresh 36-character id on each decode, so two decodes of the same text
    // differ.
    EXPECT_NE(first.first().id, second.first().id);
}

// One bad element fails the whole list, with a message that names it.
TEST(LayoutTest, MalformedElementsFailTheWholeList)
{
    // The first element is valid, so each failure below comes from the second and must be named
    // "layout 2".
    const QByteArray good = R"({"id":"A","minIndexPath":{"indexes":[0,0]},"maxIndexPath":{"indexes":[0,0]},"columns":1,"rows":1,"updatedDate":1})";
    const struct {
        QByteArray second;
        const char *message;
    } cases[] = {
        {R"({"minIndexPath":{"indexes":[0,0]},"maxIndexPath":{"indexes":[0,0]},"columns":1,"updatedDate":1})", "\"rows\""},
        {R"({"minIndexPath":{"indexes":[0,0,1]},"maxIndexPath":{"indexes":[0,0]},"columns":1,"rows":1,"updatedDate":1})", "\"minIndexPath\""},
        {R"({"minIndexPath":{"indexes":[0,0]},"maxIndexPath":{"indexes":["0",0]},"columns":1,"rows":1,"updatedDate":1})", "\"maxIndexPath\""},
        {R"({"minIndexPath":{"indexes":[0,0]},"maxIndexPath":{"indexes":[0,0]},"columns":1.5,"rows":1,"updatedDate":1})", "\"columns\""},
        {R"({"minIndexPath":{"indexes":[0,0]},"maxIndexPath":{"indexes":[0,0]},"columns":1,"rows":1,"updatedDate":"today"})", "\"updatedDate\""},
        {R"({"minIndexPath":{"indexes":[0,0]},"maxIndexPath":{"indexes":[0,0]},"columns":1,"rows":1,"updatedDate":1,"shortcut":{"carbonKeyCode":40}})", "\"shortcut\""},
        {R"({"minIndexPath":{"indexes":[0,0]},"maxIndexPath":{"indexes":[0,0]},"columns":1,"rows":1,"updatedDate":1,"pin":"yes"})", "\"pin\""},
        {R"([])", "not an object"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.second.toStdString());
        QString error;
        // Each case is placed second in a two-element list.
        EXPECT_FALSE(Layout::decodeList('[' + good + ',' + test.second + ']', &error));
        EXPECT_TRUE(error.contains(u"layout 2"_s)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(test.message))) << error.toStdString();
    }
    QString error;
    // A top-level object and truncated JSON are refused as well.
    EXPECT_FALSE(Layout::decodeList("{\"id\":1}", &error));
    EXPECT_FALSE(Layout::decodeList("[1,", &error));
}

// Every field, the id and the date's bits included.
std::string fields(const std::optional<QList<Layout>> &layouts)
{
    // A refused list prints as "refused", so two refusals compare equal.
    if (!layouts)
        return "refused";
    std::string out;
    const auto shortcutText = [](const auto &shortcut) {
        // A shortcut prints as key code and modifiers joined by a slash, or as "none".
        return shortcut ? std::to_string(shortcut->carbonKeyCode) + '/' + std::to_string(shortcut->carbonModifiers) : "none";
    };
    for (const Layout &layout : *layouts) {
        out += layout.id.toStdString() + ' ' + std::to_string(layout.minIndexPath.section) + ','
            + std::to_string(layout.minIndexPath.item) + ' ' + std::to_string(layout.maxIndexPath.section) + ','
            + std::to_string(layout.maxIndexPath.item) + ' ' + std::to_string(layout.columns) + 'x'
            + std::to_string(layout.rows) + ' ' + std::to_string(std::bit_cast<quint64>(layout.updatedDate)) + ' '
            + shortcutText(layout.shortcut) + ' ' + shortcutText(layout.localShortcut) + (layout.pin ? " pinned" : "")
            + '\n';
    }
    return out;
}

// The stored form is read in one pass, anything else by the JSON reader: both
// must agree. A leading space is no stored form, so it takes the JSON reader.
TEST(LayoutTest, TheStoredFormReadsAsTheJsonReaderReadsIt)
{
    // Extreme values: the most negative qint64 is written as -9223372036854775807 - 1 because
    // 9223372036854775808 does not fit a qint64 literal, and the date is negative zero.
    Layout wide = withShortcuts(layout({-3, 0}, {9223372036854775807, 12}, -9223372036854775807 - 1, 0, -0.0),
                                Layout::GlobalShortcut(-9223372036854775807 - 1, 9223372036854775807),
                                Layout::LocalShortcut(0, -1));
    // The id holds a space and ASCII punctuation.
    wide.id = u"A b~!#$%&'()*+,-.:;<=>?@[]^_`{|}"_s;
    QList<QByteArray> lists{goldenFile(), "[]", encode({wide})};
    // Each date is stored in a two-layout list, the first pinned.
    for (const double date : {0.0, 1e-7, 7.5e15, 1e300, -2.2250738585072014e-308, 726842523.0, 123456789.12345679})
        lists.append(encode({pinned(layout({0, 1}, {1, 2}, 3, 4, date)), layout({0, 0}, {0, 0}, 1, 1, date)}));
    // Builds a one-layout list with the date and columns given as raw JSON text.
    const auto list = [](const char *date, const char *columns = "1") -> QByteArray {
        return QByteArray(R"([{"id":"A","minIndexPath":{"indexes":[0,0]},"maxIndexPath":{"indexes":[0,0]},"columns":)")
            + columns + R"(,"rows":1,"updatedDate":)" + date + R"(,"pin":false}])";
    };
    // Near the stored form: numbers JSON refuses or reads another way, escapes, other orders, trailing bytes.
    for (const char *date : {"01", "1.", "-", "1e", "1E+5", "1e-5", "-0", "-0.0", "0e7", "4.9e-324", "1e-400", "1e400",
                             "99999999999999999999", "9223372036854775807", "-9223372036854775809", "+1", ".5", "0x10"})
        lists.append(list(date));
    // Column texts that are not plain integers, or that lie outside qint64.
    for (const char *columns : {"01", "1.0", "1e0", "-0", "9223372036854775808", "-9223372036854775808", "\"1\""})
        lists.append(list("1", columns));
    const QByteArray plain = list("1");
    // Trailing bytes, a trailing comma, escapes in the id, a valid and a cut UTF-8 sequence, a
    // missing or null pin, a missing rows, swapped members and a true pin.
    lists += {plain + ' ', plain + "x", plain.chopped(1) + ",]", QByteArray(plain).replace("\"A\"", R"("A\/B")"),
              QByteArray(plain).replace("\"A\"", R"("\u0041")"), QByteArray(plain).replace("\"A\"", "\"\xc3\xa9\""),
              QByteArray(plain).replace("\"A\"", "\"\xc3\""), QByteArray(plain).replace(",\"pin\":false", ""),
              QByteArray(plain).replace("false", "null"), QByteArray(plain).replace("\"rows\":1,", ""),
              QByteArray(plain).replace("\"columns\":1,\"rows\":1", "\"rows\":1,\"columns\":1"),
              plain.chopped(2) + R"(,"pin":true})" + "]"};
    for (const QByteArray &json : std::as_const(lists)) {
        SCOPED_TRACE(json.left(300).toStdString());
        QString error;
        // The same error string is reused; only the two decoded results are compared, refusals
        // included.
        EXPECT_EQ(fields(Layout::decodeList(json, &error)), fields(Layout::decodeList(' ' + json, &error)));
    }
}

} // namespace
