/*
 * Maps a file's extension or a typed format name to a ContactFormat, ignoring case; anything
 * unrecognized gives Unknown.
 */
#include "phonebook/exchange/ContactFormat.h"

#include <QFileInfo>

ContactFormat ContactFormats::fromPath(const QString &path)
{
    // suffix() takes what follows the last dot, so "old.list.VCF" gives "vcf"; an extension never
    // yields VCard4.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard"))
        return ContactFormat::VCard3;
    if (suffix == QLatin1String("csv"))
        return ContactFormat::Csv;
    return ContactFormat::Unknown;
}

ContactFormat ContactFormats::fromName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("vcf") || n == QLatin1String("vcard") || n == QLatin1String("vcf3")
        || n == QLatin1String("vcard3"))
        return ContactFormat::VCard3;
    if (n == QLatin1String("vcf4") || n == QLatin1String("vcard4"))
        return ContactFormat::VCard4;
    if (n == QLatin1String("csv"))
        return ContactFormat::Csv;
    return ContactFormat::Unknown;
}
