#pragma once

#include <QString>
#include <QStringList>

// The four style names of the lists and what each turns on.
namespace FontStyles {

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
