#pragma once

#include <QString>

// The contact file formats the import and export speak.
enum class ContactFormat { Unknown, VCard3, VCard4, Csv };

namespace ContactFormats {

// From a file name: .vcf and .vcard are vCard (written as 3.0), .csv is CSV; case ignored.
ContactFormat fromPath(const QString &path);
// From a format name: "vcf"/"vcard" (3.0), "vcf3"/"vcard3", "vcf4"/"vcard4", "csv".
ContactFormat fromName(const QString &name);
inline bool isVCard(ContactFormat f)
{
    return f == ContactFormat::VCard3 || f == ContactFormat::VCard4;
}

} // namespace ContactFormats
