#pragma once

// Inputs shared by the benchmarks, shaped like an office's own files: a phone book whose
// numbers crowd into a few 4-digit endings (the round numbers of switchboards), and a daily
// call log of live calls, some from contacts and named, the others "-".
#include <QList>
#include <QRandomGenerator>
#include <QString>

namespace BenchData {

struct Contact {
    QString number; // as stored in the phone book
    QString name;
};

// A Brazilian number with its area code: landlines, mobiles, and one in seven a switchboard
// line ending in 0000, 1000, 2000, 3000, 5000 or 9000.
QString phoneNumber(QRandomGenerator &rng);

// The number as the device reports a call from it: sometimes with the long-distance 0.
QString dialled(const QString &stored, QRandomGenerator &rng);

// Writes phone.dat in appDir with this many contacts of one to three numbers each; returns
// every stored number with its contact's name, in record order.
QList<Contact> writePhoneBook(const QString &appDir, int contacts, quint32 seed = 42);

// Writes a daily call log of live calls (fields 3 and 4 empty, duration "--:--:--"), half of
// them from the given contacts and named after them, the others from unknown numbers and "-".
void writeCallLog(const QString &path, int lines, const QList<Contact> &contacts, quint32 seed = 7);

} // namespace BenchData
