/*
 * Generates seeded benchmark inputs: writePhoneBook writes phone.dat records in 1 MiB chunks and
 * returns every stored number with its contact's name, and writeCallLog draws about half its calls
 * from that list. Each writer seeds its own generator, so the same seed and sizes give the same
 * files.
 */
#include "BenchData.h"

#include "calllog/CallLogRecord.h"
#include "phonebook/PhoneRecord.h"

#include <QDir>
#include <QFile>

namespace BenchData {

namespace {

// Each character is one random decimal digit, 0 to 9.
QString digits(QRandomGenerator &rng, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += QChar(u'0' + char16_t(rng.bounded(10)));
    return out;
}

// Zero-pads to width two: 7 gives "07", 14 stays "14".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString phoneNumber(QRandomGenerator &rng)
{
    static const char *const RoundEndings[] = {"0000", "1000", "2000", "3000", "5000", "9000"};
    // bounded(89) yields 0 to 88, so the area code runs from 11 to 99.
    const QString area = QString::number(11 + rng.bounded(89));
    // Of seven outcomes, case 0 (one in seven) gives a 10-digit number with a round ending. Cases
    // 1 to 3 give 10 random digits after the area code's lead. The other three give 11 digits: the
    // area code, 9, then eight digits.
    switch (rng.bounded(7)) {
    case 0:
        return area + QString::number(2 + rng.bounded(4)) + digits(rng, 3)
            + QLatin1String(RoundEndings[rng.bounded(6)]);
    case 1:
    case 2:
    case 3:
        return area + QString::number(2 + rng.bounded(4)) + digits(rng, 7);
    default:
        return area + u'9' + digits(rng, 8);
    }
}

QString dialled(const QString &stored, QRandomGenerator &rng)
{
    // One in three gets a leading 0. The others return unchanged.
    return rng.bounded(3) == 0 ? u'0' + stored : stored;
}

QList<Contact> writePhoneBook(const QString &appDir, int contacts, quint32 seed)
{
    static const QStringList Kinds = {QStringLiteral("Padaria"), QStringLiteral("Oficina"),
        QStringLiteral("Farmácia"), QStringLiteral("Escritório"), QStringLiteral("Mercado")};
    static const QStringList Surnames = {QStringLiteral("Silva"), QStringLiteral("Souza"),
        QStringLiteral("Costa"), QStringLiteral("Santos"), QStringLiteral("Oliveira"),
        QStringLiteral("Pereira"), QStringLiteral("Lima")};
    QRandomGenerator rng(seed);
    QList<Contact> stored;
    QFile file(QDir(appDir).filePath(QStringLiteral("phone.dat")));
    // If phone.dat cannot be opened, the result is empty and nothing is written.
    if (!file.open(QIODevice::WriteOnly))
        return stored;
    QByteArray block;
    for (int i = 0; i < contacts; ++i) {
        PhoneRecord r;
        // Every third record, counting from 0, takes the kind pattern, e.g. i=3 gives "Escritório
        // São 3". The rest take surnames, e.g. i=1 gives "Souza 1 Silva".
        r[PhoneRecord::Nome] = i % 3 ? QStringLiteral("%1 %2 %3")
                                           .arg(Surnames[i % Surnames.size()])
                                           .arg(i)
                                           .arg(Surnames[(i / 7) % Surnames.size()])
                                     : QStringLiteral("%1 São %2").arg(Kinds[i % Kinds.size()]).arg(i);
        r[PhoneRecord::Endereco] = QStringLiteral("Rua das Flores, %1").arg(i % 900);
        r[PhoneRecord::Cidade] = QStringLiteral("São Paulo");
        r[PhoneRecord::Uf] = QStringLiteral("SP");
        const int phones = 1 + int(rng.bounded(3));
        for (int k = 0; k < phones; ++k) {
            const QString number = phoneNumber(rng);
            // One to three numbers fill LFone1 onward. Each is appended with its name, so a number
            // repeated across contacts appears more than once.
            r.fields[PhoneRecord::LFone1 + k] = number;
            stored.append({number, r[PhoneRecord::Nome]});
        }
        block += r.toBytes();
        // Flushes once the buffer reaches 1 MiB; the remainder is written after the loop.
        if (block.size() >= (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
    return stored;
}

void writeCallLog(const QString &path, int lines, const QList<Contact> &contacts, quint32 seed)
{
    QRandomGenerator rng(seed);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QString date = QStringLiteral("05-Dez");
    const QString noName = QStringLiteral("-");
    QByteArray block;
    for (int i = 0; i < lines; ++i) {
        // With an empty list every call is unknown, and bounded(2) is then not drawn.
        const bool known = !contacts.isEmpty() && rng.bounded(2) == 0;
        const Contact *contact = known ? &contacts[int(rng.bounded(contacts.size()))] : nullptr;
        const QString number = contact ? dialled(contact->number, rng) : dialled(phoneNumber(rng), rng);
        // Spreads calls evenly over the day's 1440 minutes. The qint64 keeps i*1440 from
        // overflowing. For example, i=500000 of 1000000 gives 720, which is "12:00".
        const int minute = int(qint64(i) * 1440 / lines);
        block += CallLogRecord {rng.bounded(5) ? QStringLiteral("R") : QStringLiteral("E"),
            QString::number(rng.bounded(40) + 1), QString(), QString(), number, date,
            twoDigits(minute / 60) + u':' + twoDigits(minute % 60), QStringLiteral("--:--:--"),
            contact ? contact->name : noName}
                     .toLine();
        if (block.size() >= (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
}

} // namespace BenchData
