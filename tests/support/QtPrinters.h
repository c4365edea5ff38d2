#pragma once

// How gtest prints the Qt value types that tests compare, so a failed
// EXPECT_EQ shows "QRect(10,20 300x200)" instead of raw bytes. gtest finds
// these by argument-dependent lookup, so they live in the types' own
// (global) namespace.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <ostream>

inline void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << "QRect(" << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height() << ')';
}

inline void PrintTo(const QRectF &rect, std::ostream *out)
{
    *out << "QRectF(" << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height() << ')';
}

inline void PrintTo(const QSize &size, std::ostream *out)
{
    *out << "QSize(" << size.width() << 'x' << size.height() << ')';
}

inline void PrintTo(const QPoint &point, std::ostream *out)
{
    *out << "QPoint(" << point.x() << ',' << point.y() << ')';
}

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// For messages streamed into an assertion: EXPECT_TRUE(...) << frame.
inline std::ostream &operator<<(std::ostream &out, const QRect &rect)
{
    PrintTo(rect, &out);
    return out;
}

inline std::ostream &operator<<(std::ostream &out, const QSize &size)
{
    PrintTo(size, &out);
    return out;
}

inline std::ostream &operator<<(std::ostream &out, const QPoint &point)
{
    PrintTo(point, &out);
    return out;
}
