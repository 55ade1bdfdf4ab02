#pragma once

#include <QHash>
#include <QMultiHash>
#include <QString>

#include <chrono>
#include <vector>

class PhoneBookStore;

// The stricter match of "Comparar DDD": when the call and a stored phone both carry an area
// code, the two numbers are the same only when the area code and the subscriber's number
// agree, a mobile's ninth digit tolerated ("(41) 9999-8888" stored before the ninth digit is
// "(41) 99999-8888"). The phones are read from phone.dat, since index.tmp keeps only their
// last 8 characters; the table is made again when phone.dat changes.
class AreaCodeMatch
{
public:
    // The key of a phone (as stored, punctuation allowed, or as the device sent it): area code
    // and subscriber's number, a mobile's number always with its ninth digit; empty when the
    // number carries no area code.
    static QString areaKey(const QString &phone);
    // The subscriber's number of a phone without area code, with the ninth digit for an old
    // mobile number; empty for any other phone.
    static QString localKey(const QString &phone);

    struct Answer {
        int record = 0; // 0: none
        bool uncertain = false; // named by the 8-digit rule alone
    };
    // The answer for a number the 8-digit rule answers with eightDigitRecord (0 for none): a
    // number without area code keeps that answer; otherwise the first record 1..recordCount
    // with a phone of the same area key wins, and without one the 8-digit answer stays,
    // uncertain unless that record holds the subscriber's number without an area code.
    Answer refine(PhoneBookStore &phones, int recordCount, const QString &number, int eightDigitRecord);
    // The name of a record as the last refine() read it, "-" when empty; valid until the next
    // refine().
    const QString &nameOf(int record) const;
    // phone.dat was changed by this program: the table is made again at the next refine().
    // Changes made by others are seen within RecheckInterval.
    void invalidate() { m_loaded = {}; }
    // The check refine() makes first: the table is made again when phone.dat changed.
    void refresh(PhoneBookStore &phones, int recordCount) { reloadIfChanged(phones, recordCount); }
    // Changes each time the table is made again.
    quint64 generation() const { return m_generation; }
    static constexpr std::chrono::milliseconds RecheckInterval {200};

private:
    void reloadIfChanged(PhoneBookStore &phones, int recordCount);

    QHash<QString, int> m_first; // area key -> first record holding it
    QMultiHash<QString, int> m_local; // local key -> records holding it
    std::vector<QString> m_names; // by record
    const QString m_noName = QStringLiteral("-");
    struct Identity {
        QByteArray stamp = "-"; // the store's outsideStamp() ("-": nothing loaded)
        quint64 changes = 0;
        int records = -1;
        bool operator==(const Identity &) const = default;
    };
    Identity m_loaded;
    quint64 m_generation = 0;
    std::chrono::steady_clock::time_point m_lastCheck;
};
