#pragma once

#include <QList>
#include <QString>

namespace paneo {

// Another window tool whose default shortcuts Paneo ships as a layouts file,
// so its users can keep their habits.
struct Competitor {
    // The tool's identifier: its desktop entry is "<id>.desktop".
    QString id;
    // Shown when the installed tool's entry names none.
    QString name;
    // The layouts file in the application's resources, without ".paneo".
    QString fileName;

    // The tools, sorted by name.
    static QList<Competitor> all();

    QString description() const;

    friend bool operator==(const Competitor &, const Competitor &) = default;
};

} // namespace paneo
