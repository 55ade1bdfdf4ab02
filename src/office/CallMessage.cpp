/*
 * Turns one call into the compact JSON a station publishes, and reads it back on a desk with every
 * field checked. encode writes version 2 when a series is set and version 1 otherwise. decode
 * first bounds and parses the bytes, then walks the object with Reader, which keeps only the first
 * error so that every read can run in turn and be judged once. It then checks ranges, the time and
 * control characters, and fills the CallLogRecord that the list and log use. A record name of "-"
 * travels as "" and comes back as "-".
 */
#include "office/CallMessage.h"

#include "common/PhoneFormat.h"
#include "common/TimeStamps.h"
#include "office/OfficeMessages.h"
#include "office/OfficeTopics.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// These are the only two values "direction" may take; decode maps them to the record's "R" and
// "E".
const QString Received = QStringLiteral("received");
const QString Made = QStringLiteral("made");
// This is the record's mark for no name: encode sends it as "", and decode turns "" back into it.
const QString NoName = QStringLiteral("-");
// Longer texts are no call of ours; they would only swell the list and the log.
constexpr qsizetype MaxText = 256;

// The moment with its offset from UTC, so that a reader anywhere gets the station's wall time.
QString isoWithOffset(const QDateTime &when)
{
    // An invalid moment goes out as the current local time, so "time" is never empty.
    QDateTime at = when.isValid() ? when : QDateTime::currentDateTime();
    // Converting to a fixed offset equal to the current one keeps the wall clock but makes
    // toString write the offset: 14:07 local at UTC−3 gives "…T14:07:00.000-03:00".
    if (at.timeSpec() != Qt::OffsetFromUTC)
        at = at.toOffsetFromUtc(at.offsetFromUtc());
    return at.toString(Qt::ISODateWithMs);
}

// An ISO 8601 date and time that carries "Z" or "±hh:mm"; a moment without one would be read in
// the desk's own zone.
bool hasOffset(const QString &text)
{
    // Only the part after "T" is searched, since the date's own hyphens would otherwise count as
    // an offset. "2026-12-05T14:07:00-03:00" leaves "14:07:00-03:00", which holds "-";
    // "2026-12-05T14:07:00" leaves no sign and is refused.
    const qsizetype t = text.indexOf(u'T');
    if (t < 0)
        return false;
    const QStringView clock = QStringView(text).sliced(t + 1);
    return clock.endsWith(u'Z') || clock.contains(u'+') || clock.contains(u'-');
}

// Reads typed fields of one JSON object and records the first failure in error. Once error is set,
// every later read returns false without touching its output, so a caller can issue all reads and
// test error once. It holds a reference to the object, which must outlive it.
class Reader
{
public:
    explicit Reader(const QJsonObject &object)
        : m_object(object)
    {
    }

    QString error;

    // Accepts a string of at most MaxText characters; with allowEmpty false, "" is refused too. A
    // missing key fails as MissingKey, and a number, bool or null fails as WrongType.
    bool text(const QString &key, QString &out, bool allowEmpty = true)
    {
        const QJsonValue v = value(key);
        if (!error.isEmpty())
            return false;
        if (!v.isString())
            return fail(OfficeMessages::WrongType.arg(key));
        out = v.toString();
        if ((!allowEmpty && out.isEmpty()) || out.size() > MaxText)
            return fail(OfficeMessages::BadValue.arg(key));
        return true;
    }

    bool integer(const QString &key, qint64 &out)
    {
        const QJsonValue v = value(key);
        if (!error.isEmpty())
            return false;
        const double d = v.toDouble();
        // JSON has one number type; a fraction or a value past 2^53 is no count of ours.
        if (!v.isDouble() || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0)
            return fail(OfficeMessages::WrongType.arg(key));
        // After the checks above the cast is exact: a whole number no larger than 2^53 fits qint64
        // without rounding. So 42 passes, while 42.5 and "42" are refused.
        out = qint64(d);
        return true;
    }

    bool boolean(const QString &key, bool &out)
    {
        const QJsonValue v = value(key);
        if (!error.isEmpty())
            return false;
        if (!v.isBool())
            return fail(OfficeMessages::WrongType.arg(key));
        out = v.toBool();
        return true;
    }

    // Keeps the first reason only, so the error names the earliest bad field rather than the last.
    bool fail(const QString &reason)
    {
        if (error.isEmpty())
            error = reason;
        return false;
    }

private:
    // A missing key sets MissingKey and yields an undefined value; every caller tests error before
    // looking at it.
    QJsonValue value(const QString &key)
    {
        const auto it = m_object.constFind(key);
        if (it == m_object.constEnd()) {
            fail(OfficeMessages::MissingKey.arg(key));
            return {};
        }
        return *it;
    }

    const QJsonObject &m_object;
};

} // namespace

// The station part is the name after sanitizeStationName, not the name as given.
QString CallMessage::makeEventId(const QString &station, quint64 sequence)
{
    return OfficeTopics::sanitizeStationName(station) + u':' + QString::number(sequence);
}

// For station "Recepcao", series "9f3a1c2e" and sequence 42 this gives "Recepcao:9f3a1c2e:42" when
// sanitizing leaves the name as it is. decode rebuilds the id the same way to check a version 2
// message.
QString CallMessage::makeEventId(const QString &station, const QString &series, quint64 sequence)
{
    return OfficeTopics::sanitizeStationName(station) + u':' + series + u':' + QString::number(sequence);
}

bool CallMessage::validToken(const QString &token)
{
    // Upper case is refused, so "9F3A" fails where "9f3a" passes; an empty or 33-character token
    // fails too.
    return !token.isEmpty() && token.size() <= 32 && std::all_of(token.begin(), token.end(), [](QChar c) {
        return c.isDigit() || (c >= u'a' && c <= u'f');
    });
}

QString CallMessage::newToken(int hexDigits)
{
    QString token;
    // Each draw is one 32-bit value written as exactly 8 hex digits, zero padded. Chunks are added
    // until the length is reached, and the excess is cut: for 10 digits, two draws give 16 and
    // left keeps 10. A hexDigits of 0 or less gives an empty token, which validToken refuses.
    while (token.size() < hexDigits)
        token += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
    return token.left(hexDigits);
}

QByteArray CallMessage::encode() const
{
    const CallLogRecord &r = call.record;
    QJsonObject o;
    // A message is legacy when its series is empty. It then goes out as version 1 without
    // installation, series or sequence, so a decoded version 1 message re-encodes as version 1.
    o.insert(QStringLiteral("v"), legacy() ? LegacyVersion : Version);
    o.insert(QStringLiteral("event_id"), eventId);
    o.insert(QStringLiteral("station"), station);
    if (!legacy()) {
        o.insert(QStringLiteral("installation"), installation);
        o.insert(QStringLiteral("series"), series);
        o.insert(QStringLiteral("sequence"), qint64(sequence));
    }
    o.insert(QStringLiteral("direction"), call.received() ? Received : Made);
    // The record keeps the line as text; a text that toInt cannot read goes out as 0.
    o.insert(QStringLiteral("line"), r.line.toInt());
    o.insert(QStringLiteral("number"), r.number);
    o.insert(QStringLiteral("number_formatted"), formatPhoneNumber(r.number));
    o.insert(QStringLiteral("name"), r.name == NoName ? QString() : r.name);
    o.insert(QStringLiteral("name_uncertain"), call.uncertainName);
    o.insert(QStringLiteral("phone_record"), call.phoneRecord);
    o.insert(QStringLiteral("duration"), r.duration);
    o.insert(QStringLiteral("time"), isoWithOffset(call.when));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

CallMessageDecode CallMessageDecode::decode(const QByteArray &payload)
{
    CallMessageDecode out;
    auto refuse = [&out](const QString &reason) {
        out.error = reason;
        return out;
    };
    // The size is checked before parsing, so a payload over 64 KiB is never parsed.
    if (payload.size() > CallMessage::MaxPayload)
        return refuse(OfficeMessages::TooLarge);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refuse(OfficeMessages::NotJson);
    if (!doc.isObject())
        return refuse(OfficeMessages::NotObject);
    return decode(doc.object());
}

CallMessageDecode CallMessageDecode::decode(const QJsonObject &o)
{
    CallMessageDecode out;
    auto refuse = [&out](const QString &reason) {
        out.error = reason;
        return out;
    };
    Reader in(o);
    // The default of 0 matters. When "v" is missing or not a whole number, version stays 0, so
    // both the unknown-version test and the version 2 block are skipped, and the read error is
    // reported at the end.
    qint64 version = 0, line = 0, phoneRecord = 0;
    QString direction, number, formatted, name, duration, time;
    CallMessage &m = out.message;
    in.integer(QStringLiteral("v"), version);
    if (in.error.isEmpty() && version != CallMessage::Version && version != CallMessage::LegacyVersion)
        return refuse(OfficeMessages::UnknownVersion);
    in.text(QStringLiteral("event_id"), m.eventId, false);
    in.text(QStringLiteral("station"), m.station, false);
    // Only version 2 carries these keys. For version 1 they stay empty, so legacy() is true for
    // the decoded message.
    if (version == CallMessage::Version) {
        qint64 sequence = 0;
        in.text(QStringLiteral("installation"), m.installation, false);
        in.text(QStringLiteral("series"), m.series, false);
        in.integer(QStringLiteral("sequence"), sequence);
        // Sequences start at 1; 0 or a negative count is refused before the cast to unsigned.
        if (in.error.isEmpty() && sequence < 1)
            return refuse(OfficeMessages::BadValue.arg(QStringLiteral("sequence")));
        m.sequence = quint64(sequence);
        // Each test first requires that no read has failed, so a missing or mistyped field is
        // reported as such and not as a bad value.
        if (in.error.isEmpty() && !CallMessage::validToken(m.installation))
            return refuse(OfficeMessages::BadValue.arg(QStringLiteral("installation")));
        if (in.error.isEmpty() && !CallMessage::validToken(m.series))
            return refuse(OfficeMessages::BadValue.arg(QStringLiteral("series")));
        // The id is the one a desk files the call under: it must be the series' own.
        if (in.error.isEmpty() && m.eventId != CallMessage::makeEventId(m.station, m.series, m.sequence))
            return refuse(OfficeMessages::BadValue.arg(QStringLiteral("event_id")));
    }
    // These reads run even after an earlier failure, since Reader turns them into no-ops and the
    // test below reports the first one. Only "time" must be non-empty; an empty number, name or
    // duration is accepted.
    in.text(QStringLiteral("direction"), direction);
    in.integer(QStringLiteral("line"), line);
    in.text(QStringLiteral("number"), number);
    in.text(QStringLiteral("number_formatted"), formatted);
    in.text(QStringLiteral("name"), name);
    in.boolean(QStringLiteral("name_uncertain"), m.call.uncertainName);
    in.integer(QStringLiteral("phone_record"), phoneRecord);
    in.text(QStringLiteral("duration"), duration);
    in.text(QStringLiteral("time"), time, false);
    if (!in.error.isEmpty())
        return refuse(in.error);

    if (direction != Received && direction != Made)
        return refuse(OfficeMessages::BadValue.arg(QStringLiteral("direction")));
    // The line was already read as a whole number; here it must also lie within FirstLine and
    // LastLine.
    if (line < OfficeTopics::FirstLine || line > OfficeTopics::LastLine)
        return refuse(OfficeMessages::LineOutOfRange);
    // It is read as a 64-bit count, then bounded so that the int cast below cannot overflow.
    if (phoneRecord < 0 || phoneRecord > std::numeric_limits<int>::max())
        return refuse(OfficeMessages::BadValue.arg(QStringLiteral("phone_record")));
    const QDateTime when = QDateTime::fromString(time, Qt::ISODateWithMs);
    // Years of four digits only: ISO 8601 writes others in forms this reader does not take back.
    if (!when.isValid() || !hasOffset(time) || when.date().year() < 1000 || when.date().year() > 9999)
        return refuse(OfficeMessages::BadValue.arg(QStringLiteral("time")));
    // Texts go into a comma-separated log line and the caller card: a line end would split them.
    const std::pair<const char *, const QString *> texts[]
        = {{"event_id", &m.eventId}, {"station", &m.station}, {"installation", &m.installation},
            {"series", &m.series}, {"number", &number}, {"name", &name}, {"duration", &duration}};
    // Other_Control is the Unicode Cc category, so a tab, CR, LF, DEL or C1 control in any listed
    // text refuses the message. Direction and time need no such test, because their values were
    // already limited above.
    for (const auto &[key, text] : texts) {
        if (std::any_of(
                text->begin(), text->end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
            return refuse(OfficeMessages::BadValue.arg(QLatin1String(key)));
    }

    CallLogRecord &r = m.call.record;
    // These are the record's direction letters: "R" for received and "E" for made.
    r.direction = direction == Received ? QStringLiteral("R") : QStringLiteral("E");
    r.line = QString::number(line);
    r.number = number;
    // The station's wall time, as its own list and log show the call.
    r.date = callDate(when);
    r.time = callTime(when);
    r.duration = duration;
    // An empty name goes back to the record's no-name mark, mirroring encode.
    r.name = name.isEmpty() ? NoName : name;
    m.call.phoneRecord = int(phoneRecord);
    m.call.when = when;
    // ok is set only here, so every refusal above returns ok false together with its reason and a
    // partly filled message.
    out.ok = true;
    return out;
}
