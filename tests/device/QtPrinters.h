/*
 * Lets googletest print QByteArray, QString and QLatin1String values as quoted text in failure
 * messages.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Readable failure output for Qt strings.
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
// A QLatin1String need not end in a zero byte, so its data and size build the string.
inline void PrintTo(QLatin1String text, std::ostream *os)
{
    *os << '"' << std::string(text.data(), size_t(text.size())) << '"';
}
