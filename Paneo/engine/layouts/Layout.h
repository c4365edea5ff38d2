#pragma once

#include "KeyboardShortcuts.h"
#include "Shortcut.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class QJsonObject;

namespace paneo {

// A grid cell: section = column, item = row, both from 0.
struct IndexPath {
    qint64 section = 0;
    qint64 item = 0;

    friend bool operator==(const IndexPath &, const IndexPath &) = default;
};

// A rectangle of grid cells saved by proportion, so it fits any display.
struct Layout {
    using GlobalShortcut = KeyboardShortcuts::Shortcut;
    using LocalShortcut = LocalKeyboardShortcuts::Shortcut;

    QString id;
    IndexPath minIndexPath;
    IndexPath maxIndexPath;
    qint64 columns = 0;
    qint64 rows = 0;
    // Seconds since 2001-01-01 00:00:00 UTC, as layouts files carry it.
    double updatedDate = 0;
    std::optional<GlobalShortcut> shortcut;
    std::optional<LocalShortcut> localShortcut;
    bool pin = false;

    // The shared layout of an empty selection: a 0 x 0 grid, equal to nothing.
    static const Layout &empty();
    static QString newId();
    static double now();

    // Same four proportions: column and row offset, column and row span.
    bool hasSameParameters(const Layout &other) const;

    // Why this layout cannot be placed on its own grid, or empty when it can.
    QString gridError() const;

    QString description() const;

    // The name its global and in-app shortcuts are stored and grabbed under:
    // "layout-" and the id with every character but letters, digits and
    // "-._~" percent-encoded. One per id (the settings fold runs of "/"
    // and drop a trailing one), and apart from the application's own names.
    QString shortcutName() const;
    static QString shortcutName(const QString &id);

    // The longest id an imported layout keeps; a longer one gets a new id.
    static constexpr qsizetype maximumIdLength = 64;
    // The most bytes encodeList() writes for one layout on a grid the steppers
    // make, with an id of at most maximumIdLength, without the comma between two.
    static qsizetype maximumEncodedSize();

    // Missing "id" gives a fresh one; a missing or malformed required key fails.
    static std::optional<Layout> fromJson(const QJsonObject &object, QString *error);

    // The JSON array of layouts files and the stored list: compact UTF-8, keys in
    // field order, dates written as the shortest text that reads back bit-exact.
    // Fails only for a date that JSON cannot hold (not finite).
    static std::optional<QByteArray> encodeList(const QList<Layout> &layouts, QString *error);
    // Fails as a whole when one element fails.
    static std::optional<QList<Layout>> decodeList(const QByteArray &json, QString *error);
    static QString describeList(const QList<Layout> &layouts);
};

bool operator==(const Layout &lhs, const Layout &rhs);
size_t qHash(const Layout &layout, size_t seed = 0);

} // namespace paneo
