#include "layouts/Layout.h"

#include "screens/DisplayConfiguration.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

// 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
constexpr double referenceDateOffset = 978307200.0;

QString tr(const char *text)
{
    return QCoreApplication::translate("Layout", text);
}

// "1 column and 2 rows": English needs the singular for one, and the
// translations have no numerus forms to choose it.
QString gridText(qint64 columns, qint64 rows)
{
    const QString columnText = columns == 1 ? tr("1 column") : tr("%1 columns").arg(columns);
    const QString rowText = rows == 1 ? tr("1 row") : tr("%1 rows").arg(rows);
    return tr("%1 and %2").arg(columnText, rowText);
}

// Proportions compared in double so that no span can overflow.
struct Proportions {
    double column;
    double row;
    double columnSpan;
    double rowSpan;
};

Proportions proportions(const Layout &layout)
{
    const auto columns = double(layout.columns);
    const auto rows = double(layout.rows);
    return {
        double(layout.minIndexPath.section) / columns,
        double(layout.minIndexPath.item) / rows,
        (double(layout.maxIndexPath.section) - double(layout.minIndexPath.section) + 1) / columns,
        (double(layout.maxIndexPath.item) - double(layout.minIndexPath.item) + 1) / rows,
    };
}

template<typename Shortcut>
bool sameShortcut(const std::optional<Shortcut> &lhs, const std::optional<Shortcut> &rhs)
{
    if (!lhs || !rhs)
        return !lhs && !rhs;
    return lhs->carbonKeyCode == rhs->carbonKeyCode && lhs->carbonModifiers == rhs->carbonModifiers;
}

template<typename Shortcut>
size_t hashShortcut(const std::optional<Shortcut> &shortcut, size_t seed)
{
    if (!shortcut)
        return qHashMulti(seed, 0);
    return qHashMulti(seed, 1, shortcut->carbonKeyCode, shortcut->carbonModifiers);
}

template<typename Shortcut>
QString describeShortcut(const std::optional<Shortcut> &shortcut)
{
    if (!shortcut)
        return u"none"_s;
    return u"{carbonKeyCode: %1, carbonModifiers: %2}"_s.arg(shortcut->carbonKeyCode).arg(shortcut->carbonModifiers);
}

// --- Writing -----------------------------------------------------------------

void appendString(QByteArray &out, const QString &text)
{
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\\u00" + QByteArray::number(int(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

// The shortest text that reads back as the same double; integral values without ".0".
bool appendNumber(QByteArray &out, double value)
{
    if (!std::isfinite(value))
        return false;
    char buffer[32];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value);
    out.append(buffer, result.ptr - buffer);
    return true;
}

void appendIndexPath(QByteArray &out, const IndexPath &path)
{
    out += "{\"indexes\":[" + QByteArray::number(path.section) + ',' + QByteArray::number(path.item) + "]}";
}

enum class MemberOrder { KeyCodeFirst, ModifiersFirst };

void appendShortcut(QByteArray &out, const char *key, const LocalKeyboardShortcuts::Shortcut &shortcut, MemberOrder order)
{
    const QByteArray keyCode = "\"carbonKeyCode\":" + QByteArray::number(shortcut.carbonKeyCode);
    const QByteArray modifiers = "\"carbonModifiers\":" + QByteArray::number(shortcut.carbonModifiers);
    out += ",\""_ba + key + "\":{";
    out += order == MemberOrder::KeyCodeFirst ? keyCode + ',' + modifiers : modifiers + ',' + keyCode;
    out += '}';
}

bool appendLayout(QByteArray &out, const Layout &layout)
{
    out += "{\"id\":";
    appendString(out, layout.id);
    out += ",\"minIndexPath\":";
    appendIndexPath(out, layout.minIndexPath);
    out += ",\"maxIndexPath\":";
    appendIndexPath(out, layout.maxIndexPath);
    out += ",\"columns\":" + QByteArray::number(layout.columns);
    out += ",\"rows\":" + QByteArray::number(layout.rows);
    out += ",\"updatedDate\":";
    if (!appendNumber(out, layout.updatedDate))
        return false;
    // Each shortcut keeps the member order of the files made on other machines.
    if (layout.shortcut)
        appendShortcut(out, "shortcut", *layout.shortcut, MemberOrder::KeyCodeFirst);
    if (layout.localShortcut)
        appendShortcut(out, "localShortcut", *layout.localShortcut, MemberOrder::ModifiersFirst);
    out += ",\"pin\":"_ba + (layout.pin ? "true" : "false") + '}';
    return true;
}

// --- Reading -----------------------------------------------------------------

// An integral JSON number; 4.0 counts, 4.5 does not.
std::optional<qint64> integer(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const qint64 candidate = value.toInteger(0);
    if (candidate != value.toInteger(1))
        return std::nullopt;
    return candidate;
}

std::optional<IndexPath> indexPath(const QJsonValue &value)
{
    const QJsonArray indexes = value.toObject().value("indexes"_L1).toArray();
    if (indexes.size() != 2)
        return std::nullopt;
    const auto section = integer(indexes.at(0));
    const auto item = integer(indexes.at(1));
    if (!section || !item)
        return std::nullopt;
    return IndexPath{*section, *item};
}

// Absent or null: no shortcut (nullopt inside). Present: both members required.
template<typename Shortcut>
std::optional<std::optional<Shortcut>> optionalShortcut(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<Shortcut>();
    const QJsonObject members = value.toObject();
    const auto keyCode = integer(members.value("carbonKeyCode"_L1));
    const auto modifiers = integer(members.value("carbonModifiers"_L1));
    if (!value.isObject() || !keyCode || !modifiers)
        return std::nullopt;
    return std::optional<Shortcut>(Shortcut(*keyCode, *modifiers));
}

QString malformed(QLatin1StringView key)
{
    return tr("\"%1\" is missing or malformed").arg(key);
}

// Reads a list exactly as encodeList() writes it, with ids of printable ASCII,
// in one pass and without a document tree: the stored list, of up to ten
// thousand layouts, is read at every start. Anything else is no match and goes
// to the JSON reader, which decides it and words its errors.
class StoredFormReader
{
public:
    explicit StoredFormReader(QByteArrayView json)
        : m_at(json.cbegin())
        , m_end(json.cend())
    {
    }

    std::optional<QList<Layout>> list()
    {
        QList<Layout> layouts;
        // Every element opens so, and no id can hold the quotes: the count, with no growing.
        layouts.reserve(QByteArrayView(m_at, m_end).count(R"({"id":)"));
        if (!take("[") || (!take("]") && !elements(layouts)) || m_at != m_end)
            return std::nullopt;
        return layouts;
    }

private:
    bool elements(QList<Layout> &layouts)
    {
        do {
            Layout layout;
            if (!element(layout))
                return false;
            layouts.append(std::move(layout));
        } while (take(","));
        return take("]");
    }

    bool element(Layout &layout)
    {
        return take(R"({"id":)") && string(layout.id) && take(R"(,"minIndexPath":)") && indexPath(layout.minIndexPath)
            && take(R"(,"maxIndexPath":)") && indexPath(layout.maxIndexPath) && take(R"(,"columns":)")
            && integer(layout.columns) && take(R"(,"rows":)") && integer(layout.rows) && take(R"(,"updatedDate":)")
            && number(layout.updatedDate)
            && shortcut(R"(,"shortcut":{"carbonKeyCode":)", R"(,"carbonModifiers":)", MemberOrder::KeyCodeFirst, layout.shortcut)
            && shortcut(R"(,"localShortcut":{"carbonModifiers":)", R"(,"carbonKeyCode":)", MemberOrder::ModifiersFirst,
                        layout.localShortcut)
            && take(R"(,"pin":)") && boolean(layout.pin) && take("}");
    }

    bool take(std::string_view token)
    {
        if (m_end - m_at < qsizetype(token.size()) || std::string_view(m_at, token.size()) != token)
            return false;
        m_at += token.size();
        return true;
    }

    bool string(QString &out)
    {
        if (!take("\""))
            return false;
        const char *begin = m_at;
        while (m_at != m_end && *m_at != '"') {
            if (*m_at < 0x20 || *m_at > 0x7e || *m_at == '\\')
                return false;
            ++m_at;
        }
        out = QString::fromLatin1(begin, m_at - begin);
        return take("\"");
    }

    bool indexPath(IndexPath &out)
    {
        return take(R"({"indexes":[)") && integer(out.section) && take(",") && integer(out.item) && take("]}");
    }

    // The digits of a JSON number's integral part: no leading zero.
    bool digits()
    {
        const char *begin = m_at;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
            ++m_at;
        return m_at != begin && (*begin != '0' || m_at - begin == 1);
    }

    bool fraction()
    {
        const char *begin = m_at;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
            ++m_at;
        return m_at != begin;
    }

    // An integral number that fits 64 bits, which the JSON reader keeps exact.
    bool integer(qint64 &out)
    {
        const char *begin = m_at;
        take("-");
        if (!digits() || (m_at != m_end && (*m_at == '.' || *m_at == 'e' || *m_at == 'E')))
            return false;
        return std::from_chars(begin, m_at, out).ec == std::errc();
    }

    bool boolean(bool &out)
    {
        if (take("true"))
            return out = true;
        return take("false");
    }

    // JSON's number syntax, read as the nearest double; a result that is not
    // a normal number, or zero written as zero, is left to the JSON reader.
    // That reader keeps integral values as integers: it has no negative zero.
    bool number(double &out)
    {
        const char *begin = m_at;
        take("-");
        if (!digits())
            return false;
        const bool hasFraction = take(".");
        if (hasFraction && !fraction())
            return false;
        const char *mantissaEnd = m_at;
        if (take("e") || take("E")) {
            if (!take("+"))
                take("-");
            if (!fraction())
                return false;
        }
        const auto [end, ec] = std::from_chars(begin, m_at, out);
        const bool zero = std::all_of(begin, mantissaEnd, [](char c) { return c == '0' || c == '-' || c == '.'; });
        if (out == 0)
            out = 0.0;
        return ec == std::errc() && end == m_at && (std::isnormal(out) || (out == 0 && zero));
    }

    template<typename Shortcut>
    bool shortcut(std::string_view opening, std::string_view between, MemberOrder order, std::optional<Shortcut> &out)
    {
        if (!take(opening))
            return true;
        qint64 first = 0;
        qint64 second = 0;
        if (!integer(first) || !take(between) || !integer(second) || !take("}"))
            return false;
        out = order == MemberOrder::KeyCodeFirst ? Shortcut(first, second) : Shortcut(second, first);
        return true;
    }

    const char *m_at;
    const char *m_end;
};

} // namespace

const Layout &Layout::empty()
{
    static const Layout layout = [] {
        Layout empty;
        empty.id = newId();
        empty.updatedDate = now();
        return empty;
    }();
    return layout;
}

QString Layout::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

double Layout::now()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() - referenceDateOffset;
}

bool Layout::hasSameParameters(const Layout &other) const
{
    const Proportions lhs = proportions(*this);
    const Proportions rhs = proportions(other);
    return lhs.column == rhs.column && lhs.row == rhs.row && lhs.columnSpan == rhs.columnSpan
        && lhs.rowSpan == rhs.rowSpan;
}

QString Layout::gridError() const
{
    // Only grids the columns and rows steppers can make: anything larger is no
    // layout of ours, and its frame arithmetic would overflow.
    constexpr qint64 minimumCells = DisplayConfiguration::minimumCells;
    constexpr qint64 maximumCells = DisplayConfiguration::maximumCells;
    if (columns < minimumCells || rows < minimumCells)
        return tr("the grid has %1; it needs at least one of each").arg(gridText(columns, rows));
    if (columns > maximumCells || rows > maximumCells)
        return tr("the grid has %1; it can have at most %2 of each").arg(gridText(columns, rows)).arg(maximumCells);
    const auto inside = [this](const IndexPath &path) {
        return path.section >= 0 && path.section < columns && path.item >= 0 && path.item < rows;
    };
    if (!inside(minIndexPath) || !inside(maxIndexPath))
        return tr("its cells lie outside its grid of %1").arg(gridText(columns, rows));
    if (minIndexPath.section > maxIndexPath.section || minIndexPath.item > maxIndexPath.item)
        return tr("its first cell comes after its last cell");
    return {};
}

QString Layout::description() const
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(qint64(std::llround((updatedDate + referenceDateOffset) * 1000)), Qt::UTC);
    return u"Layout(id: %1, minIndexPath: [%2, %3], maxIndexPath: [%4, %5], columns: %6, rows: %7, "
           "updatedDate: %8, shortcut: %9, localShortcut: %10, pin: %11)"_s
        .arg(id)
        .arg(minIndexPath.section)
        .arg(minIndexPath.item)
        .arg(maxIndexPath.section)
        .arg(maxIndexPath.item)
        .arg(columns)
        .arg(rows)
        .arg(date.toString(Qt::ISODateWithMs), describeShortcut(shortcut), describeShortcut(localShortcut),
             pin ? u"true"_s : u"false"_s);
}

QString Layout::shortcutName() const
{
    return shortcutName(id);
}

QString Layout::shortcutName(const QString &id)
{
    return u"layout-"_s + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

std::optional<Layout> Layout::fromJson(const QJsonObject &object, QString *error)
{
    Layout layout;
    const QJsonValue id = object.value("id"_L1);
    if (id.isUndefined() || id.isNull())
        layout.id = newId();
    else if (id.isString())
        layout.id = id.toString();
    else
        return *error = malformed("id"_L1), std::nullopt;
    // Shortcuts are stored under the id in UTF-8, where lone surrogates all
    // become "?": two such ids would share one entry.
    if (!layout.id.isValidUtf16())
        return *error = tr("\"id\" is not valid Unicode text"), std::nullopt;

    const auto minIndexPath = indexPath(object.value("minIndexPath"_L1));
    if (!minIndexPath)
        return *error = malformed("minIndexPath"_L1), std::nullopt;
    const auto maxIndexPath = indexPath(object.value("maxIndexPath"_L1));
    if (!maxIndexPath)
        return *error = malformed("maxIndexPath"_L1), std::nullopt;
    const auto columns = integer(object.value("columns"_L1));
    if (!columns)
        return *error = malformed("columns"_L1), std::nullopt;
    const auto rows = integer(object.value("rows"_L1));
    if (!rows)
        return *error = malformed("rows"_L1), std::nullopt;
    const QJsonValue updatedDate = object.value("updatedDate"_L1);
    if (!updatedDate.isDouble())
        return *error = malformed("updatedDate"_L1), std::nullopt;
    const auto shortcut = optionalShortcut<GlobalShortcut>(object, "shortcut"_L1);
    if (!shortcut)
        return *error = malformed("shortcut"_L1), std::nullopt;
    const auto localShortcut = optionalShortcut<LocalShortcut>(object, "localShortcut"_L1);
    if (!localShortcut)
        return *error = malformed("localShortcut"_L1), std::nullopt;
    const QJsonValue pin = object.value("pin"_L1);
    if (!pin.isUndefined() && !pin.isNull() && !pin.isBool())
        return *error = malformed("pin"_L1), std::nullopt;

    layout.minIndexPath = *minIndexPath;
    layout.maxIndexPath = *maxIndexPath;
    layout.columns = *columns;
    layout.rows = *rows;
    layout.updatedDate = updatedDate.toDouble();
    layout.shortcut = *shortcut;
    layout.localShortcut = *localShortcut;
    layout.pin = pin.toBool(false);
    return layout;
}

qsizetype Layout::maximumEncodedSize()
{
    // Every field at its widest: ids of control characters (six bytes each
    // escaped), two-digit cells, the longest shortest double, 64-bit codes.
    static const qsizetype size = [] {
        Layout widest;
        widest.id = QString(maximumIdLength, QChar(1));
        widest.columns = widest.rows = DisplayConfiguration::maximumCells;
        widest.minIndexPath = widest.maxIndexPath = {widest.columns - 1, widest.rows - 1};
        widest.updatedDate = -2.2250738585072014e-308;
        const qint64 widestCode = std::numeric_limits<qint64>::min();
        widest.shortcut = GlobalShortcut(widestCode, widestCode);
        widest.localShortcut = LocalShortcut(widestCode, widestCode);
        QByteArray out;
        appendLayout(out, widest);
        return out.size();
    }();
    return size;
}

std::optional<QByteArray> Layout::encodeList(const QList<Layout> &layouts, QString *error)
{
    QByteArray out = "[";
    for (const Layout &layout : layouts) {
        if (out.size() > 1)
            out += ',';
        if (!appendLayout(out, layout)) {
            *error = tr("layout %1 has no valid date").arg(layout.id);
            return std::nullopt;
        }
    }
    out += ']';
    return out;
}

std::optional<QList<Layout>> Layout::decodeList(const QByteArray &json, QString *error)
{
    if (auto layouts = StoredFormReader(json).list())
        return layouts;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = tr("not valid JSON (%1 at offset %2)").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isArray()) {
        *error = tr("not a list of layouts");
        return std::nullopt;
    }
    const QJsonArray array = document.array();
    QList<Layout> layouts;
    layouts.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        QString elementError = tr("not an object");
        const auto layout = array.at(i).isObject() ? fromJson(array.at(i).toObject(), &elementError) : std::nullopt;
        if (!layout) {
            *error = tr("layout %1: %2").arg(i + 1).arg(elementError);
            return std::nullopt;
        }
        layouts.append(*layout);
    }
    return layouts;
}

QString Layout::describeList(const QList<Layout> &layouts)
{
    QStringList lines;
    for (const Layout &layout : layouts)
        lines.append(layout.description());
    return u"["_s + lines.join(u",\n"_s) + u"]"_s;
}

bool operator==(const Layout &lhs, const Layout &rhs)
{
    return lhs.hasSameParameters(rhs) && lhs.updatedDate == rhs.updatedDate
        && sameShortcut(lhs.shortcut, rhs.shortcut) && sameShortcut(lhs.localShortcut, rhs.localShortcut)
        && lhs.pin == rhs.pin;
}

size_t qHash(const Layout &layout, size_t seed)
{
    const Proportions p = proportions(layout);
    seed = qHashMulti(seed, p.column, p.row, p.columnSpan, p.rowSpan, layout.updatedDate);
    seed = hashShortcut(layout.shortcut, seed);
    seed = hashShortcut(layout.localShortcut, seed);
    return qHashMulti(seed, layout.pin);
}

} // namespace paneo
