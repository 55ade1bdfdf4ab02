#include "phonebook/PhoneSearch.h"

#include "common/FixedField.h"
#include "phonebook/PhoneBookStore.h"
#include "phonebook/PhoneRecord.h"

#include <QStringMatcher>

namespace {

constexpr int PhoneFields = 6;
constexpr int PhoneWidth = PhoneRecord::Widths[PhoneRecord::LFone1];
constexpr int PhonesWidth = PhoneFields * PhoneWidth;

// Each character in its case-folded form, one for one, so the phone fields keep their widths
// and a case-sensitive match over them ignores letter case.
QString foldEachChar(QString text)
{
    for (QChar &c : text)
        c = c.toCaseFolded();
    return text;
}

} // namespace

QString PhoneSearch::fold(QStringView text)
{
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toString().toUpper();
    // Compatibility decomposition also splits ligatures and ordinals ("ﬁ", "º") into letters.
    QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    decomposed.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return decomposed.toUpper();
}

bool PhoneSearch::follows(PhoneBookStore &phones, int recordCount) const
{
    // The program's own writes (and a shared store's news of other desks) bump the change
    // count; the stamp catches a phone.dat replaced from outside.
    return m_count == recordCount && m_changes == phones.changeCount() && m_stamp == phones.outsideStamp();
}

void PhoneSearch::load(PhoneBookStore &phones, int recordCount)
{
    release();
    m_changes = phones.changeCount();
    m_stamp = phones.outsideStamp();
    m_names.reserve(recordCount);
    m_folded.reserve(recordCount);
    m_phones.reserve(qsizetype(recordCount) * PhonesWidth);
    const FixedField nameField {
        PhoneRecord::Offsets[PhoneRecord::Nome], PhoneRecord::Widths[PhoneRecord::Nome]};
    // The phone fields stand back to back, so one slice holds all six.
    const FixedField phoneFields {PhoneRecord::Offsets[PhoneRecord::LFone1], PhonesWidth};
    QByteArray bytes;
    phones.forEachRecord(recordCount, [&](int, QByteArrayView view) {
        bytes.resize(0);
        bytes.append(view.data(), view.size());
        // A record cut short (or past the end) reads as blank where its bytes are missing.
        if (bytes.size() < PhoneRecord::Size)
            bytes.append(QByteArray(PhoneRecord::Size - bytes.size(), ' '));
        const QString name = nameField.read(bytes);
        QString folded = fold(name);
        m_folded.append(folded == name ? name : folded);
        m_names.append(name);
        const QString stored = foldEachChar(phoneFields.raw(bytes));
        m_phones.append(stored.left(PhonesWidth));
        m_phones.append(QString(PhonesWidth - qMin<qsizetype>(stored.size(), PhonesWidth), u' '));
        return true;
    });
    // Records the file did not reach are blank.
    while (m_names.size() < recordCount) {
        m_names.append(QString());
        m_folded.append(QString());
        m_phones.append(QString(PhonesWidth, u' '));
    }
    m_count = recordCount;
}

void PhoneSearch::release()
{
    m_names.clear();
    m_folded.clear();
    m_phones.clear();
    m_count = -1;
    m_stamp = QByteArray("-");
}

PhoneSearch::Result PhoneSearch::Pesquisar(PhoneBookStore &phones, int recordCount, const QString &nomeSearch,
    const QString &foneSearch, EmptyBox empty)
{
    if (recordCount < 0)
        recordCount = 0;
    if (!follows(phones, recordCount))
        load(phones, recordCount);

    const bool keys = empty == EmptyBox::UsesKey;
    const QString nameKey
        = nomeSearch.isEmpty() ? (keys ? QString(EmptyNameKey) : QString()) : fold(nomeSearch);
    const QString phoneKey
        = foldEachChar(foneSearch.isEmpty() ? (keys ? QString(EmptyPhoneKey) : QString()) : foneSearch);

    // Phone hits in one pass over every phone field; a hit counts only inside one field.
    std::vector<bool> phoneHit(size_t(recordCount), false);
    if (!phoneKey.isEmpty() && phoneKey.size() <= PhoneWidth) {
        // Both sides are folded already: a case-sensitive search is many times quicker (a
        // single character, such as the empty box's key, is found with vector instructions).
        const QStringView fields(m_phones);
        for (qsizetype at = fields.indexOf(phoneKey); at >= 0; at = fields.indexOf(phoneKey, at + 1)) {
            if (at % PhoneWidth + phoneKey.size() <= PhoneWidth)
                phoneHit[size_t(at / PhonesWidth)] = true;
        }
    }
    Result result;
    const QStringMatcher nameMatcher(nameKey, Qt::CaseSensitive);
    for (int i = 0; i < recordCount; ++i) {
        if (!nameKey.isEmpty() && nameMatcher.indexIn(m_folded[i]) >= 0) {
            result.lines.append(m_names[i]);
            result.records.append(i + 1);
        }
        if (phoneHit[size_t(i)]) {
            result.lines.append(m_names[i]);
            result.records.append(i + 1);
        }
    }
    return result;
}
