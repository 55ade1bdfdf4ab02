#include "phonebook/PhoneSearch.h"

#include "common/FixedField.h"
#include "phonebook/PhoneBookFile.h"
#include "phonebook/PhoneRecord.h"

PhoneSearch::Result PhoneSearch::Pesquisar(
    PhoneBookFile &phones, int recordCount, const QString &nomeSearch, const QString &foneSearch)
{
    const QString nameKey = nomeSearch.isEmpty() ? QString(EmptyNameKey) : nomeSearch.toUpper();
    const QString phoneKey = foneSearch.isEmpty() ? QString(EmptyPhoneKey) : foneSearch;
    const FixedField nameField {
        PhoneRecord::Offsets[PhoneRecord::Nome], PhoneRecord::Widths[PhoneRecord::Nome]};
    // The phone fields stand back to back, so one slice holds all six.
    const int phonesAt = PhoneRecord::Offsets[PhoneRecord::LFone1];
    const int phoneWidth = PhoneRecord::Widths[PhoneRecord::LFone1];

    Result result;
    phones.forEachRecord(recordCount, [&](int n, QByteArrayView view) {
        QByteArray bytes = view.toByteArray();
        if (bytes.size() < PhoneRecord::Size)
            bytes.append(QByteArray(PhoneRecord::Size - bytes.size(), ' '));
        const QString name = nameField.read(bytes);
        if (name.toUpper().contains(nameKey, Qt::CaseInsensitive)) {
            result.lines.append(name);
            result.records.append(n);
        }
        for (int k = 0; k < 6; ++k) {
            const QString stored = FixedField {phonesAt + k * phoneWidth, phoneWidth}.raw(bytes);
            if (stored.contains(phoneKey, Qt::CaseInsensitive)) {
                result.lines.append(name);
                result.records.append(n);
                break;
            }
        }
        return true;
    });
    return result;
}
