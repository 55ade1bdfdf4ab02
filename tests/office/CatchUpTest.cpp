// What lets a desk get back the calls it missed: the station's journal, the desk's marks per
// series, the messages between them, and the version 2 call message that carries the series.
#include "office/CatchUp.h"
#include "office/CallJournal.h"
#include "office/CallMessage.h"
#include "office/CallerDetails.h"
#include "office/DeskProgress.h"
#include "office/StationIdentity.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Ages below are multiples of this journal constant, so an entry at Now - 9 * Day lies past the
// seven days kept by the journal in the test below.
constexpr qint64 Day = CallJournal::DayMs;
// A fixed instant instead of the current time, so loading, pruning and the one-day windows give
// the same result whenever the tests run; every entry time and every load call is placed relative
// to it.
const qint64 Now = QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();

// Builds a version 2 message whose fields all agree: the event id is made from the same station,
// series and sequence, in the station:series:sequence form checked below. The refusal cases can
// then break exactly one field at a time.
CallMessage seriesMessage(quint64 sequence)
{
    CallMessage m;
    m.station = QStringLiteral("Recepcao");
    m.installation = QStringLiteral("4b1d9e0c7a2f5d31");
    m.series = QStringLiteral("9f3a1c2e");
    m.sequence = sequence;
    m.eventId = CallMessage::makeEventId(m.station, m.series, sequence);
    m.call.record = {"R", "3", "", "", "1133334444", "05-Dez", "14:07", "--:--:--", "Fulano"};
    m.call.when = QDateTime(QDate(2026, 12, 5), QTime(14, 7, 30), Qt::OffsetFromUTC, -3 * 3600);
    return m;
}

// Makes a journal entry whose payload is the readable text "call <series>:<sequence>", for example
// "call bb:2", so a selection can be compared with a plain list of strings.
CallJournal::Entry entry(const QString &series, quint64 sequence, qint64 msecs)
{
    return {
        series, sequence, msecs, QByteArray("call ") + series.toUtf8() + ':' + QByteArray::number(sequence)};
}

// Turns raw payloads into strings so that a failed comparison prints readable text.
QStringList texts(const QList<QByteArray> &payloads)
{
    QStringList out;
    for (const QByteArray &p : payloads)
        out << QString::fromUtf8(p);
    return out;
}

} // namespace

TEST(CallMessageV2, CarriesInstallationSeriesAndSequenceAndRefusesAnIdOfAnotherSeries)
{
    const CallMessage sent = seriesMessage(42);
    // Reads the encoded bytes back as plain JSON, so the wire field names and the version number
    // are checked without going through the decoder.
    const QJsonObject o = QJsonDocument::fromJson(sent.encode()).object();
    EXPECT_EQ(o.value("v").toInt(), 2);
    EXPECT_EQ(o.value("event_id").toString(), "Recepcao:9f3a1c2e:42");
    EXPECT_EQ(o.value("series").toString(), "9f3a1c2e");
    EXPECT_EQ(o.value("sequence").toInt(), 42);
    const CallMessageDecode back = CallMessageDecode::decode(sent.encode());
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(back.message.installation, sent.installation);
    EXPECT_EQ(back.message.sequence, 42u);
    EXPECT_EQ(back.message.call.record, sent.call.record);

    struct Case {
        const char *key;
        QJsonValue value;
    };
    // Each case breaks one field of a message that otherwise decodes: an id naming sequence 43
    // while the message says 42, a series with upper case or a colon, an empty or absent
    // installation, a sequence of zero, and a sequence sent as a string.
    const Case bad[] = {
        {"event_id", "Recepcao:9f3a1c2e:43"}, // an id that files the call elsewhere
        {"series", "9F3A"}, // not lower-case hexadecimal
        {"series", "a:b"},
        {"installation", ""},
        {"sequence", 0},
        {"sequence", "42"},
        {"installation", QJsonValue::Undefined},
    };
    for (const Case &c : bad) {
        // Every case starts again from the good object, so one failure cannot hide behind another.
        // An Undefined value stands for a key that is missing.
        QJsonObject changed = o;
        if (c.value.isUndefined())
            changed.remove(c.key);
        else
            changed.insert(c.key, c.value);
        EXPECT_FALSE(CallMessageDecode::decode(QJsonDocument(changed).toJson()).ok) << c.key;
    }
}

TEST(CallJournal, AnswersWhatTheAskerLacksOldestFirstWithinADayAndKeepsItsDays)
{
    TempAppDir dir;
    {
        // Keeps seven days. The entries are aa:1 nine days old, aa:2 and aa:3 three days old and
        // one second apart, bb:1 just under two days old, bb:2 half a day old, and bb:3 at Now.
        CallJournal journal(dir.path(), 7);
        ASSERT_TRUE(journal.load(Now));
        // An old series, then a new one whose calls span two days.
        ASSERT_TRUE(journal.append(entry("aa", 1, Now - 9 * Day))); // past the kept days
        ASSERT_TRUE(journal.append(entry("aa", 2, Now - 3 * Day)));
        ASSERT_TRUE(journal.append(entry("aa", 3, Now - 3 * Day + 1000)));
        ASSERT_TRUE(journal.append(entry("bb", 1, Now - 2 * Day + 5000)));
        ASSERT_TRUE(journal.append(entry("bb", 2, Now - Day / 2)));
        ASSERT_TRUE(journal.append(entry("bb", 3, Now)));
    }
    // A second journal on the same folder shows what the first left on disk. Loading at Now drops
    // aa:1, and its line is gone from the file as well as from memory.
    CallJournal journal(dir.path(), 7);
    ASSERT_TRUE(journal.load(Now));
    EXPECT_EQ(journal.size(), 5) << "the call of nine days ago is gone";
    EXPECT_FALSE(dir.read(CallJournal::FileName).contains("aa\t1\t"));

    struct Case {
        const char *what;
        QHash<QString, quint64> have;
        QStringList calls;
        bool more;
    };
    // have maps a series to the highest sequence the asker holds. With nothing held, the oldest
    // missing call is aa:2 at Now - 3 days, so aa:2 and aa:3 fall within its day, and bb:1 at Now
    // - 2 days + 5 s falls outside it, which sets more. Holding aa:3 leaves bb:1 alone in its day.
    // Holding bb:1 starts at bb:2, half a day old, and its day reaches past bb:3, so more stays
    // false.
    const Case cases[] = {
        {"a desk that has everything", {{"aa", 3}, {"bb", 3}}, {}, false},
        {"a gap in the new series", {{"aa", 3}, {"bb", 1}}, {"call bb:2", "call bb:3"}, false},
        {"a new desk: one day from the oldest, then more", {}, {"call aa:2", "call aa:3"}, true},
        {"the old series done, the new unknown", {{"aa", 3}}, {"call bb:1"}, true},
    };
    for (const Case &c : cases) {
        const CallJournal::Selection s = journal.select(c.have);
        EXPECT_EQ(texts(s.payloads), c.calls) << c.what;
        EXPECT_EQ(s.more, c.more) << c.what;
    }
    // A ten-day span would fit all five kept calls, so the three returned come from the count
    // limit.
    EXPECT_EQ(journal.select({}, 10 * Day, 3).payloads.size(), 3) << "the count limit";
}

TEST(CallJournal, ATornLastLineIsDroppedAndTheFileCutBack)
{
    TempAppDir dir;
    // Writes one complete line (series, sequence, time and payload separated by tabs), then a
    // second line cut off before its newline, as an interrupted write would leave it.
    dir.write(CallJournal::FileName,
        QByteArray("aa\t1\t") + QByteArray::number(Now) + "\t{}\n" + "aa\t2\t" + QByteArray::number(Now)
            + "\t{");
    CallJournal journal(dir.path());
    ASSERT_TRUE(journal.load(Now));
    EXPECT_EQ(journal.size(), 1);
    // After loading, only the whole first line is kept, and the file is cut back to end right
    // after it.
    EXPECT_TRUE(dir.read(CallJournal::FileName).endsWith("\t{}\n"));
}

TEST(DeskProgress, MarksFollowWhatIsHeldGapsShowAndSurviveARestart)
{
    TempAppDir dir;
    QSet<quint64> held;
    // Marks the sequence as held before calling take, so the held check passed to take sees it
    // too. The value take returns matches whether series aa still has gaps.
    auto take = [&held](DeskProgress &p, quint64 sequence) {
        held.insert(sequence);
        return p.take("aa", sequence, Now, [&held](quint64 s) { return held.contains(s); });
    };
    {
        DeskProgress progress(dir.path());
        ASSERT_TRUE(progress.load(Now));
        ASSERT_TRUE(progress.setInstallation("4b1d"));
        // Trace: 1 and 2 arrive in order and the mark follows to 2. 5 leaves 3 and 4 missing, so
        // the mark stays at 2. 4 still leaves 3 missing. When 3 arrives, the held check finds 4
        // and 5, and the mark moves to 5. Then 9 opens a new gap of 6 to 8.
        EXPECT_FALSE(take(progress, 1));
        EXPECT_FALSE(take(progress, 2));
        EXPECT_TRUE(take(progress, 5)) << "3 and 4 are missing";
        EXPECT_TRUE(progress.hasGaps());
        EXPECT_EQ(progress.marks().value("aa"), 2u);
        EXPECT_TRUE(take(progress, 4));
        EXPECT_FALSE(take(progress, 3)) << "3 closes the gap: the mark jumps over 4 and 5";
        EXPECT_EQ(progress.marks().value("aa"), 5u);
        EXPECT_TRUE(progress.covered("aa", 4));
        EXPECT_TRUE(take(progress, 9));
    }
    // A new instance on the same folder shows that the installation, the mark and the highest
    // sequence seen were all written to disk.
    DeskProgress again(dir.path());
    ASSERT_TRUE(again.load(Now));
    EXPECT_EQ(again.installation(), "4b1d");
    EXPECT_EQ(again.marks().value("aa"), 5u);
    EXPECT_EQ(again.highest().value("aa"), 9u);
    // The station no longer has 6 to 8: given up, counted.
    EXPECT_EQ(again.closeGaps(again.highest()), 4u);
    EXPECT_FALSE(again.hasGaps());

    // A series not seen for longer than it is kept is forgotten.
    DeskProgress later(dir.path());
    // Loads one day past the kept period after series aa was last taken at Now, so its mark is
    // dropped.
    ASSERT_TRUE(later.load(Now + (DeskProgress::RetainDays + 1) * Day));
    EXPECT_TRUE(later.marks().isEmpty());
}

TEST(CatchUpMessages, RoundTripAndRefuseWhatIsNotOne)
{
    // A zero in have is accepted, unlike a sequence of zero in a call message, and the whole map
    // must come back equal.
    CatchUpRequest request {"4b1d", {{"aa", 57}, {"bb", 0}}};
    const auto back = CatchUpRequest::decode(request.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->have, request.have);

    // The two flags are last and more, in that order, as the JSON of the refused answer below
    // spells them.
    CatchUpAnswer answer {"4b1d", {seriesMessage(1).encode(), seriesMessage(2).encode()}, true, false};
    const auto answerBack = CatchUpAnswer::decode(answer.encode());
    ASSERT_TRUE(answerBack);
    EXPECT_EQ(answerBack->calls, answer.calls);
    EXPECT_TRUE(answerBack->last);

    // Builds a have with MaxSeries + 1 entries (i runs from 0 to MaxSeries), keyed by i in
    // lower-case hexadecimal. Each key is a well-formed series, so only the count is wrong.
    QByteArray manySeries = R"({"v":2,"installation":"4b1d","have":{)";
    for (int i = 0; i <= CatchUpRequest::MaxSeries; ++i)
        manySeries += (i ? "," : "") + QByteArray("\"") + QByteArray::number(i, 16) + "\":1";
    manySeries += "}}";
    // All of these are refused: empty or non-JSON input, version 1, a malformed installation, a
    // negative or fractional sequence, a key with upper case and a colon, have as an array, too
    // many series, and a body one byte over MaxPayload.
    const QByteArray badRequests[] = {"", "not json", R"({"v":1,"installation":"4b1d","have":{}})",
        R"({"v":2,"installation":"x","have":{}})", R"({"v":2,"installation":"4b1d","have":{"aa":-1}})",
        R"({"v":2,"installation":"4b1d","have":{"aa":1.5}})",
        R"({"v":2,"installation":"4b1d","have":{"A:B":1}})", R"({"v":2,"installation":"4b1d","have":[1]})",
        manySeries, QByteArray(CatchUpRequest::MaxPayload + 1, ' ')};
    for (const QByteArray &bad : badRequests)
        EXPECT_FALSE(CatchUpRequest::decode(bad)) << bad.left(80).toStdString();
    // A calls entry that is a number instead of an encoded message makes the whole answer invalid.
    EXPECT_FALSE(
        CatchUpAnswer::decode(R"({"v":2,"installation":"4b1d","calls":[1],"last":true,"more":false})"));

    // A page that opens asks for the last N calls; N is a whole number from 1 to 200.
    const auto lastBack = CatchUpRequest::decode(CatchUpRequest {"4b1d", {}, 50}.encode());
    ASSERT_TRUE(lastBack);
    EXPECT_EQ(lastBack->last, 50);
    // back came from a request built without last, so last decodes as 0.
    EXPECT_EQ(back->last, 0) << "without it, every call not covered";
    // 0 and 201 probe the two ends of the range. The others have the wrong JSON type or a negative
    // sign.
    for (const char *last : {"0", "201", "1.5", "\"50\"", "-3", "null"})
        EXPECT_FALSE(CatchUpRequest::decode(
            QByteArray(R"({"v":2,"installation":"4b1d","have":{},"last":)") + last + "}"))
            << last;

    // Station, installation, series and a time make the round trip. An empty body is refused, and
    // so is an installation that is not lower-case hexadecimal.
    const StationIdentity id {"Recepcao", "4b1d", "9f3a", QDateTime::currentDateTime()};
    const auto idBack = StationIdentity::decode(id.encode());
    ASSERT_TRUE(idBack);
    EXPECT_EQ(idBack->installation, "4b1d");
    EXPECT_FALSE(StationIdentity::decode(""));
    EXPECT_FALSE(
        StationIdentity::decode(R"({"v":2,"station":"Recepcao","installation":"XYZ","series":"9f3a"})"));
}

TEST(CallJournal, GivesItsLastCallsAndTheCallsOfOneNumber)
{
    TempAppDir dir;
    CallJournal journal(dir.path());
    ASSERT_TRUE(journal.load(Now));
    // Six calls with sequences 1 to 6, stored one millisecond apart. "1133334444" appears at
    // indices 0, 3 and 5, and "113333444" is the same number one digit shorter.
    const char *numbers[] = {"1133334444", "113333444", "5550101", "1133334444", "5550101", "1133334444"};
    QList<QByteArray> sent;
    for (quint64 i = 0; i < std::size(numbers); ++i) {
        CallMessage m = seriesMessage(i + 1);
        m.call.record.number = QString::fromLatin1(numbers[i]);
        sent.append(m.encode());
        ASSERT_TRUE(journal.append({m.series, i + 1, Now + qint64(i), sent.last()}));
    }
    // The newest two are sequences 5 and 6, returned oldest first. Holding up to 5 of this series
    // leaves only sequence 6 among the last three, and asking for 200 yields all six.
    EXPECT_EQ(journal.selectLast({}, 2).payloads, (QList<QByteArray> {sent[4], sent[5]})) << "oldest first";
    EXPECT_EQ(journal.selectLast({{"9f3a1c2e", 5}}, 3).payloads, QList<QByteArray> {sent[5]})
        << "less what the asker holds";
    EXPECT_EQ(journal.selectLast({}, 200).payloads.size(), 6);

    // Newest first; a number that is the start of another is not the other.
    EXPECT_EQ(journal.callsOf("1133334444", 20), (QList<QByteArray> {sent[5], sent[3], sent[0]}));
    // Matching is on the whole number: the limit 2 keeps the two newest, and neither the shorter
    // look-alike nor the final four digits match the full number.
    EXPECT_EQ(journal.callsOf("1133334444", 2), (QList<QByteArray> {sent[5], sent[3]}));
    EXPECT_EQ(journal.callsOf("113333444", 20), QList<QByteArray> {sent[1]});
    EXPECT_TRUE(journal.callsOf("4444", 20).isEmpty());
}

TEST(CallerDetailsMessages, RoundTripAndRefuseWhatIsNotOne)
{
    // The number comes back exactly as written, leading zero included.
    const auto request = CallerDetailsRequest::decode(CallerDetailsRequest {"4b1d", "011133334444"}.encode());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->number, "011133334444");
    // All refused: empty body, an array, version 1, a bad installation, an empty, numeric or
    // absent number, a number holding a quote, a line break or accented letters, 33 digits, and a
    // body over MaxPayload.
    const QByteArray badRequests[] = {"", "[]", R"({"v":1,"installation":"4b1d","number":"1"})",
        R"({"v":2,"installation":"ZZ","number":"1"})", R"({"v":2,"installation":"4b1d","number":""})",
        R"({"v":2,"installation":"4b1d","number":11})", R"({"v":2,"installation":"4b1d"})",
        R"({"v":2,"installation":"4b1d","number":"11\"}"})",
        R"({"v":2,"installation":"4b1d","number":"1\n2"})",
        R"({"v":2,"installation":"4b1d","number":"ação"})",
        QByteArray(R"({"v":2,"installation":"4b1d","number":")") + QByteArray(33, '1') + "\"}",
        QByteArray(CallerDetailsRequest::MaxPayload + 1, ' ')};
    for (const QByteArray &bad : badRequests)
        EXPECT_FALSE(CallerDetailsRequest::decode(bad)) << bad.left(80).toStdString();

    // Markup in the name, and a line break and accented letters in the notes, come back unchanged.
    // The calls keep their order, 2 before 1.
    const CallerDetailsAnswer answer {"4b1d", "1133334444", "Padaria <b>", "Entregar às 8h\nPortão azul",
        {seriesMessage(2).encode(), seriesMessage(1).encode()}};
    const auto back = CallerDetailsAnswer::decode(answer.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, answer.name);
    EXPECT_EQ(back->notes, answer.notes);
    EXPECT_EQ(back->calls, answer.calls);
    // Notes given as null instead of a string make the answer invalid.
    EXPECT_FALSE(CallerDetailsAnswer::decode(
        R"({"v":2,"installation":"4b1d","number":"1","name":"","notes":null,"calls":[]})"));
}

TEST(CallerDetailsMessages, CallbacksOfTheNumberTravelWithTheAnswerAndAnOlderStationSendsNone)
{
    // A closed callback for the number, with a result and who closed it. pending copies it below
    // and clears what only a closed item carries.
    CallbackItem done;
    done.id = QStringLiteral("1f2e3d4c-7");
    done.state = CallbackItem::State::Done;
    done.call = {QStringLiteral("Recepcao"), QStringLiteral("Recepcao:9f3a1c2e:42"),
        QStringLiteral("1133334444"), QStringLiteral("Fulano"),
        QDateTime(QDate(2026, 12, 3), QTime(9, 0), Qt::OffsetFromUTC, -3 * 3600)};
    done.askedBy = QStringLiteral("duvcid-mesa-0123456789");
    done.askedByName = QStringLiteral("Bia");
    done.askedAt = done.call.time;
    done.note = QStringLiteral("<b>orçamento</b>");
    done.result = CallbackItem::Result::NoAnswer;
    done.closedByName = QStringLiteral("Ana");
    done.closedAt = done.call.time.addSecs(3600);
    CallbackItem pending = done;
    pending.id = QStringLiteral("1f2e3d4c-9");
    pending.state = CallbackItem::State::Pending;
    pending.result = CallbackItem::Result::None;
    pending.closedByName.clear();
    pending.closedAt = QDateTime();

    CallerDetailsAnswer answer {"4b1d", "1133334444", "Padaria", "", {seriesMessage(1).encode()}};
    answer.callbacks = {pending, done};
    // The callbacks must come back equal item by item and in order, pending before done.
    const auto back = CallerDetailsAnswer::decode(answer.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->callbacks, answer.callbacks);

    // An answer with no callbacks key, as an older station sends it, still decodes, with an empty
    // list.
    const auto older = CallerDetailsAnswer::decode(
        R"({"v":2,"installation":"4b1d","number":"1","name":"","notes":"","calls":[]})");
    ASSERT_TRUE(older);
    EXPECT_TRUE(older->callbacks.isEmpty());

    // A message is no callback of a number, and what is not an item is no answer.
    CallbackItem message = pending;
    message.kind = CallbackItem::Kind::Message;
    // The same object is reused and its callbacks key is overwritten each time, so each check
    // carries exactly one bad value: a message-kind item, a string, an object instead of an array,
    // and an item holding only a version.
    QJsonObject o = QJsonDocument::fromJson(answer.encode()).object();
    const QJsonObject messageItem = QJsonDocument::fromJson(message.encode()).object();
    for (const QJsonValue &bad :
        {QJsonValue(QJsonArray {messageItem}), QJsonValue(QJsonArray {QStringLiteral("x")}),
            QJsonValue(QJsonObject {}), QJsonValue(QJsonArray {QJsonObject {{"v", 1}}})}) {
        o.insert(QStringLiteral("callbacks"), bad);
        EXPECT_FALSE(CallerDetailsAnswer::decode(QJsonDocument(o).toJson(QJsonDocument::Compact)))
            << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
    }
}
