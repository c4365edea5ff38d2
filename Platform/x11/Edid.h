#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace paneo::x11 {

// The identifying fields of a monitor's EDID base block.
struct Edid {
    QString vendor;      // three-letter PNP id, e.g. "DEL"
    quint16 product = 0;
    quint32 serial = 0;
    QString name;        // display product name descriptor, empty when absent
    QString serialText;  // display serial number descriptor, empty when absent

    // None unless the bytes are whole 128-byte blocks with the fixed header
    // and a base block whose bytes sum to 0 modulo 256.
    static std::optional<Edid> parse(const QByteArray &bytes);
};

// The stable unique id of a display: a name-based UUID over its EDID
// identity (when there is a valid EDID), its connector and its monitor
// name, written upper case as 8-4-4-4-12. Twin monitors whose EDIDs agree
// (serial 0 is common) still differ by connector and monitor name.
QString displayUuid(const QByteArray &edid, const QString &connector, const QString &monitorName);

} // namespace paneo::x11
