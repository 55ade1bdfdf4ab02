/*
 * Tests the JSON wire form of a call message. Encoding writes each field of the call, and decoding
 * returns the same call. The date and time text comes from the station's own clock, and malformed
 * payloads are refused with a specific OfficeMessages reason. The message helper builds one valid
 * call. The with helper takes that call's JSON and replaces or removes a single key, so each
 * refusal case differs from a valid payload in that key alone.
 */
#include "office/CallMessage.h"

#include "office/OfficeMessages.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace {

// The fixed -03:00 offset is why the encoded time ends in "-03:00".
const QDateTime At(QDate(2026, 12, 5), QTime(14, 7, 30), Qt::OffsetFromUTC, -3 * 3600);

CallMessage message(const QString &direction, const QString &number, const QString &name, int record)
{
    CallMessage m;
    m.station = QStringLiteral("Recepcao");
    // A station and a serial form the id; here "Recepcao" and 42 give "Recepcao:42".
    m.eventId = CallMessage::makeEventId(m.station, 42);
    // The direction "R" goes out as "received", and the line text "3" goes out as the number 3.
    m.call.record = {direction, "3", "", "", number, "05-Dez", "14:07", "--:--:--", name};
    m.call.phoneRecord = record;
    m.call.when = At;
    return m;
}

QJsonObject validObject()
{
    return QJsonDocument::fromJson(message("R", "1133334444", "Fulano", 12).encode()).object();
}

// An Undefined value means "remove the key", which is how a missing key is produced.
QByteArray with(const QString &key, const QJsonValue &value)
{
    QJsonObject o = validObject();
    if (value.isUndefined())
        o.remove(key);
    else
        o.insert(key, value);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

TEST(CallMessage, PayloadCarriesEveryFieldOfTheCall)
{
    const QJsonObject o = validObject();
    EXPECT_EQ(o.value("v").toInt(), 1);
    EXPECT_EQ(o.value("event_id").toString(), "Recepcao:42");
    EXPECT_EQ(o.value("station").toString(), "Recepcao");
    EXPECT_EQ(o.value("direction").toString(), "received");
    EXPECT_EQ(o.value("line").toInt(), 3);
    EXPECT_EQ(o.value("number").toString(), "1133334444");
    // The formatted number is derived by the encoder; it is not a field of the message.
    EXPECT_EQ(o.value("number_formatted").toString(), "(11) 3333-4444");
    EXPECT_EQ(o.value("name").toString(), "Fulano");
    EXPECT_EQ(o.value("phone_record").toInt(), 12);
    EXPECT_EQ(o.value("time").toString(), "2026-12-05T14:07:30.000-03:00");
}

TEST(CallMessage, DecodesBackToTheSameCall)
{
    struct Case {
        const char *what;
        CallMessage sent;
        bool uncertain;
    };
    const Case cases[] = {
        {"received, named", message("R", "1133334444", "Fulano", 12), false},
        {"made, no name: \"-\" in the log, \"\" on the wire", message("E", "190", "-", 0), false},
        {"named by the last 8 digits", message("R", "11987654321", "Ciclana", 3), true},
        {"accents and quotes survive", message("R", "3333", "João \"Zé\" Ávila", 1), false},
    };
    // Each case is copied, so uncertainName can be set on the copy while the table stays const.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        c.sent.call.uncertainName = c.uncertain;
        const CallMessageDecode got = CallMessageDecode::decode(c.sent.encode());
        ASSERT_TRUE(got.ok) << got.error.toStdString();
        EXPECT_EQ(got.message.eventId, c.sent.eventId);
        EXPECT_EQ(got.message.station, c.sent.station);
        EXPECT_EQ(got.message.call.record, c.sent.call.record);
        EXPECT_EQ(got.message.call.phoneRecord, c.sent.call.phoneRecord);
        EXPECT_EQ(got.message.call.uncertainName, c.uncertain);
        // The timestamp comes back equal to At, offset and all.
        EXPECT_EQ(got.message.call.when, At);
    }
}

// The date and time text come from the payload's own clock reading. 23:59 at +05:30 stays 23:59 on
// 31-Jan, although in UTC it falls at 18:29.
TEST(CallMessage, DateAndTimeAreTheStationsWallClock)
{
    // A desk elsewhere shows the hour the station's own list shows.
    const QByteArray payload = with("time", "2026-01-31T23:59:00+05:30");
    const CallMessageDecode got = CallMessageDecode::decode(payload);
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.message.call.record.date, "31-Jan");
    EXPECT_EQ(got.message.call.record.time, "23:59");
}

TEST(CallMessage, RefusesBadPayloadsWithAReason)
{
    const QJsonValue absent(QJsonValue::Undefined);
    // This payload is otherwise readable JSON that lacks every required key. Getting TooLarge back
    // shows the size is checked before the keys.
    const QByteArray huge = "{\"name\":\"" + QByteArray(CallMessage::MaxPayload, 'a') + "\"}";
    struct Case {
        QByteArray payload;
        QString reason;
    };
    // Each case expects one exact reason. Reasons that name a key are filled in with that key.
    const Case cases[] = {
        {"", OfficeMessages::NotJson},
        {"busy", OfficeMessages::NotJson},
        {"{\"v\":1,", OfficeMessages::NotJson}, // cut short
        {"[1,2]", OfficeMessages::NotObject},
        {huge, OfficeMessages::TooLarge},
        {with("v", 3), OfficeMessages::UnknownVersion},
        {with("event_id", absent), OfficeMessages::MissingKey.arg("event_id")},
        {with("event_id", ""), OfficeMessages::BadValue.arg("event_id")},
        {with("station", absent), OfficeMessages::MissingKey.arg("station")},
        {with("number", 1133334444), OfficeMessages::WrongType.arg("number")},
        {with("number", "11\r\n3333"), OfficeMessages::BadValue.arg("number")}, // would split the log line
        {with("name", QJsonValue::Null), OfficeMessages::WrongType.arg("name")},
        {with("name", QString(300, u'x')), OfficeMessages::BadValue.arg("name")},
        {with("line", "3"), OfficeMessages::WrongType.arg("line")},
        {with("line", 2.5), OfficeMessages::WrongType.arg("line")},
        {with("line", 0), OfficeMessages::LineOutOfRange},
        {with("line", 41), OfficeMessages::LineOutOfRange},
        {with("line", 99), OfficeMessages::LineOutOfRange},
        {with("direction", "in"), OfficeMessages::BadValue.arg("direction")},
        {with("name_uncertain", 0), OfficeMessages::WrongType.arg("name_uncertain")},
        {with("phone_record", -1), OfficeMessages::BadValue.arg("phone_record")},
        {with("phone_record", 1e12), OfficeMessages::BadValue.arg("phone_record")},
        {with("time", "2026-12-05T14:07:30"), OfficeMessages::BadValue.arg("time")}, // no offset
        {with("time", "ontem"), OfficeMessages::BadValue.arg("time")},
        {with("time", absent), OfficeMessages::MissingKey.arg("time")},
    };
    for (const Case &c : cases) {
        // The trace is cut to 80 bytes, so the oversized payload does not flood the output.
        SCOPED_TRACE(c.payload.left(80).toStdString());
        const CallMessageDecode got = CallMessageDecode::decode(c.payload);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.error, c.reason);
    }
}

TEST(CallMessage, LimitsAreInclusive)
{
    EXPECT_TRUE(CallMessageDecode::decode(with("line", 1)).ok);
    EXPECT_TRUE(CallMessageDecode::decode(with("line", 40)).ok);
    // A "Z" suffix counts as an offset, so a UTC time is accepted.
    EXPECT_TRUE(CallMessageDecode::decode(with("time", "2026-12-05T17:07:30Z")).ok);
    // Padding up to the size limit is still a message.
    QByteArray padded = with("name", "x");
    // Spaces inserted after the opening brace are plain JSON whitespace. They bring the payload to
    // exactly MaxPayload bytes, which is still accepted.
    padded.insert(1, QByteArray(CallMessage::MaxPayload - padded.size(), ' '));
    ASSERT_EQ(padded.size(), CallMessage::MaxPayload);
    EXPECT_TRUE(CallMessageDecode::decode(padded).ok);
}

} // namespace
