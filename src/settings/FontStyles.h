#pragma once

#include <QString>
#include <QStringList>

// The four style names of the lists and what each turns on, and the sizes they are offered in.
namespace FontStyles {

inline constexpr int DefaultPointSize = 10;
inline constexpr int SmallestPointSize = 6;
inline constexpr int LargestPointSize = 14;

// The sizes the settings window lists.
inline QStringList sizes()
{
    QStringList out;
    for (int size = SmallestPointSize; size <= LargestPointSize; ++size)
        out.append(QString::number(size));
    return out;
}
// The point size of a stored size text: one of sizes(), anything else the default, so every
// list and the column widths agree on a size the settings never offered.
inline int pointSize(const QString &text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    return ok && size >= SmallestPointSize && size <= LargestPointSize ? size : DefaultPointSize;
}

inline QStringList names()
{
    return {QStringLiteral("Normal"), QStringLiteral("Negrito"), QStringLiteral("Itálico"),
        QStringLiteral("Itálico Negrito")};
}
inline bool isBold(const QString &style)
{
    return style == u"Negrito" || style == u"Itálico Negrito";
}
inline bool isItalic(const QString &style)
{
    return style == u"Itálico" || style == u"Itálico Negrito";
}

} // namespace FontStyles
