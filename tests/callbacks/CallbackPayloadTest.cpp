// The desks' requests and the items' published states: what the station takes and what it
// refuses, with the reason the desk is shown.
#include "CallbackFixtures.h"

#include "callbacks/CallbackItem.h"
#include "callbacks/CallbackMessages.h"
#include "callbacks/CallbackRequest.h"
#include "office/OfficeTopics.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace CallbackFixtures;

namespace {

// Parses the payload as a JSON object and either drops the key, when given QJsonValue::Undefined,
// or sets it to the value, so each refusal case can start from a valid payload and change exactly
// one thing. A payload that is not a JSON object comes back holding only the one key.
QByteArray withKey(QByteArray payload, const char *key, const QJsonValue &value)
{
    QJsonObject o = QJsonDocument::fromJson(payload).object();
    // Undefined works as the "remove" signal, so a case can test a key that is missing rather than
    // one that is present but null.
    if (value.isUndefined())
        o.remove(QLatin1String(key));
    else
        o.insert(QLatin1String(key), value);
    // The result is written compact, so the only difference from the original payload is the
    // edited key.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

// Each request sets only the fields its operation uses and leaves the rest at the defaults from
// base. Because all ten fields are compared, a field that is left unset must also decode back to
// its default and must not pick up a value from another operation.
TEST(CallbackRequest, EveryOperationReadsBackAsSent)
{
    CallbackRequest markRequest = base(CallbackRequest::Op::Mark, Ana);
    markRequest.requestId = QStringLiteral("r7");
    markRequest.call = {QStringLiteral("Recepcao"), QStringLiteral("Recepcao:9f3a1c2e:42"),
        QStringLiteral("1133334444"), QStringLiteral("Fulano"), at(5, 14, 7)};
    // The note holds non-ASCII letters and a character outside the basic plane, so encoding has to
    // keep surrogate pairs intact.
    markRequest.note = QStringLiteral("quer orçamento 😀");
    CallbackRequest doneRequest = base(CallbackRequest::Op::Done, Bia);
    doneRequest.item = QStringLiteral("1f2e3d4c-7");
    doneRequest.result = CallbackItem::Result::Note;
    doneRequest.note = QStringLiteral("ligar amanhã");
    CallbackRequest messageRequest = base(CallbackRequest::Op::Message, Caio);
    messageRequest.to = Ana;
    messageRequest.toName = QStringLiteral("Ana");
    messageRequest.note = QStringLiteral("O fornecedor ligou");
    CallbackRequest takeRequest = base(CallbackRequest::Op::Take, Ana);
    takeRequest.item = QStringLiteral("1f2e3d4c-7");
    CallbackRequest giveBackRequest = base(CallbackRequest::Op::GiveBack, Ana);
    giveBackRequest.item = QStringLiteral("1f2e3d4c-7");
    CallbackRequest readRequest = base(CallbackRequest::Op::Read, Ana);
    readRequest.item = QStringLiteral("1f2e3d4c-8");

    // SCOPED_TRACE puts the operation's name on any failure, because the six requests are checked
    // in one loop.
    for (const CallbackRequest &sent :
        {markRequest, doneRequest, messageRequest, takeRequest, giveBackRequest, readRequest}) {
        SCOPED_TRACE(CallbackRequest::opName(sent.op).toStdString());
        // The decode result carries ok, the error text and the request, and the request is only
        // meaningful when ok is true.
        const CallbackRequestDecode back = CallbackRequestDecode::decode(sent.encode());
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        const CallbackRequest &r = back.request;
        EXPECT_EQ(r.op, sent.op);
        EXPECT_EQ(r.desk, sent.desk);
        EXPECT_EQ(r.deskName, sent.deskName);
        EXPECT_EQ(r.requestId, sent.requestId);
        EXPECT_EQ(r.item, sent.item);
        EXPECT_EQ(r.call, sent.call);
        EXPECT_EQ(r.note, sent.note);
        EXPECT_EQ(r.result, sent.result);
        EXPECT_EQ(r.to, sent.to);
        EXPECT_EQ(r.toName, sent.toName);
    }
}

// Each case expects the exact message the desk would be shown, so the order of checks matters. For
// example, MaxPayload + 1 spaces is also not valid JSON, yet it must be refused as TooLarge, which
// means the size is checked before parsing. Likewise, a version of "1" given as text is
// UnknownVersion, not WrongType.
TEST(CallbackRequest, RefusesMalformedRequestsWithTheirReason)
{
    const QByteArray good = mark(Ana, QStringLiteral("1133334444"), 1);
    const QByteArray goodDone = done(Ana, QStringLiteral("1f2e3d4c-7"));
    // This takes the call object from a valid mark and replaces its time with one that has no UTC
    // offset. Such a time must be refused as BadValue on "time", even though the rest of the call
    // is valid.
    QJsonObject callWithoutOffset = QJsonDocument::fromJson(good).object().value("call").toObject();
    callWithoutOffset.insert("time", "2026-12-05T14:07:00.000");
    const struct {
        const char *why;
        QByteArray payload;
        QString reason;
    } cases[] = {
        {"over the size limit", QByteArray(CallbackRequest::MaxPayload + 1, ' '), CallbackMessages::TooLarge},
        {"not JSON", "{\"v\":1,", CallbackMessages::NotJson},
        {"an array", "[1]", CallbackMessages::NotObject},
        {"no version", withKey(good, "v", QJsonValue::Undefined), CallbackMessages::MissingKey.arg("v")},
        {"another version", withKey(good, "v", 2), CallbackMessages::UnknownVersion},
        {"version as text", withKey(good, "v", "1"), CallbackMessages::UnknownVersion},
        {"unknown operation", withKey(good, "op", "delete"), CallbackMessages::UnknownOperation},
        {"no desk", withKey(good, "desk", QJsonValue::Undefined), CallbackMessages::MissingKey.arg("desk")},
        {"empty desk name", withKey(good, "desk_name", ""), CallbackMessages::BadValue.arg("desk_name")},
        {"desk name as number", withKey(good, "desk_name", 3), CallbackMessages::WrongType.arg("desk_name")},
        {"desk name too long", withKey(good, "desk_name", QString(65, u'a')),
            CallbackMessages::TooLong.arg("desk_name").arg(64)},
        {"line end in a name", withKey(good, "desk_name", "Ana\nBia"),
            CallbackMessages::ControlCharacter.arg("desk_name")},
        {"mark without call", withKey(good, "call", QJsonValue::Undefined),
            CallbackMessages::MissingKey.arg("call")},
        {"call as text", withKey(good, "call", "x"), CallbackMessages::WrongType.arg("call")},
        {"call time without offset", withKey(good, "call", callWithoutOffset),
            CallbackMessages::BadValue.arg("time")},
        {"tab in the note", withKey(good, "note", "a\tb"), CallbackMessages::ControlCharacter.arg("note")},
        {"done without result", withKey(goodDone, "result", QJsonValue::Undefined),
            CallbackMessages::MissingKey.arg("result")},
        {"unknown result", withKey(goodDone, "result", "maybe"), CallbackMessages::BadValue.arg("result")},
        {"a note as result, without one", withKey(withKey(goodDone, "result", "note"), "note", "  "),
            CallbackMessages::BadValue.arg("note")},
        {"take without item", withKey(take(Ana, "1f2e3d4c-7"), "item", QJsonValue::Undefined),
            CallbackMessages::MissingKey.arg("item")},
        {"blank message", message(Ana, {}, QStringLiteral("   ")), CallbackMessages::EmptyMessage},
        {"message without text", withKey(message(Ana, {}, "oi"), "text", QJsonValue::Undefined),
            CallbackMessages::MissingKey.arg("text")},
    };
    // The refusal cases run through the same decode path as real requests.
    for (const auto &c : cases) {
        const CallbackRequestDecode d = CallbackRequestDecode::decode(c.payload);
        EXPECT_FALSE(d.ok) << c.why;
        EXPECT_EQ(d.error, c.reason) << c.why << ": " << d.error.toStdString();
        // noteTooLong must stay false for all of these refusals, even "tab in the note", because
        // the flag is kept for a note that is too long.
        EXPECT_FALSE(d.noteTooLong) << c.why;
    }
}

// The note limit is counted in code points.
TEST(CallbackRequest, NotesHoldFiveHundredCharactersCountedAsPeopleCountThem)
{
    // 500 characters outside the basic plane are 1000 UTF-16 units and 2000 bytes: still allowed.
    QString wide;
    // This builds exactly MaxNote copies of one non-basic-plane character, giving 500 code points.
    // That is 1000 UTF-16 units and 2000 UTF-8 bytes, and it must still pass.
    for (int i = 0; i < CallbackRequest::MaxNote; ++i)
        wide += QStringLiteral("😀");
    // The cases cover mark, done and message at the limit and one past it. The emoji string plus
    // one more emoji is 501 code points and must fail, while 500 of é, a single code point outside
    // ASCII, passes.
    const struct {
        const char *why;
        QByteArray payload;
        bool ok;
    } cases[] = {
        {"mark, 500", mark(Ana, "1133334444", 1, QString(500, u'é')), true},
        {"mark, 500 wide", mark(Ana, "1133334444", 1, wide), true},
        {"mark, 501", mark(Ana, "1133334444", 1, QString(501, u'a')), false},
        {"done, 501", done(Ana, "1f2e3d4c-7", CallbackItem::Result::Spoke, QString(501, u'a')), false},
        {"message, 500", message(Ana, {}, QString(500, u'x')), true},
        {"message, 501 wide", message(Ana, {}, wide + QStringLiteral("😀")), false},
    };
    for (const auto &c : cases) {
        const CallbackRequestDecode d = CallbackRequestDecode::decode(c.payload);
        EXPECT_EQ(d.ok, c.ok) << c.why << ": " << d.error.toStdString();
        // Only refused cases check the reason. A note that is too long sets noteTooLong and also
        // gives NoteTooLong as the error, unlike the refusals in the test above.
        if (!c.ok) {
            EXPECT_TRUE(d.noteTooLong) << c.why;
            EXPECT_EQ(d.error, CallbackMessages::NoteTooLong) << c.why;
        }
    }
}

// One item of each kind is filled in fully (the callback) or minimally (the message), encoded,
// decoded and compared as a whole.
TEST(CallbackItem, CallbacksAndMessagesReadBackAsWritten)
{
    CallbackItem callback;
    callback.id = QStringLiteral("1f2e3d4c-7");
    callback.state = CallbackItem::State::Done;
    callback.call = {QStringLiteral("Recepcao"), QStringLiteral("Recepcao:9f3a1c2e:42"),
        QStringLiteral("1133334444"), QStringLiteral("Fulano \"Zé\""), at(5, 14, 7)};
    callback.askedBy = Bia;
    callback.askedByName = QStringLiteral("Bia");
    callback.askedAt = at(5, 14, 9);
    callback.note = QStringLiteral("quer orçamento");
    callback.taker = Ana;
    callback.takerName = QStringLiteral("Ana");
    callback.takenAt = at(5, 15, 0);
    callback.result = CallbackItem::Result::WrongNumber;
    callback.resultNote = QStringLiteral("era outro");
    callback.closedBy = Ana;
    callback.closedByName = QStringLiteral("Ana");
    callback.closedAt = at(5, 15, 10);
    callback.calledAgain = {at(5, 14, 30), at(5, 14, 55)};

    CallbackItem note;
    note.id = QStringLiteral("1f2e3d4c-8");
    note.kind = CallbackItem::Kind::Message;
    note.askedBy = Caio;
    note.askedByName = QStringLiteral("Caio");
    note.askedAt = at(6, 8, 0);
    note.note = QStringLiteral("Reunião às 10h");

    for (const CallbackItem &sent : {callback, note}) {
        const QByteArray bytes = sent.encode();
        // An encoded item must never contain a line break, so that it fits on one line.
        EXPECT_FALSE(bytes.contains('\n'));
        // decode returns an optional, and it is empty when the bytes are not an item.
        const auto back = CallbackItem::decode(bytes);
        ASSERT_TRUE(back) << bytes.constData();
        EXPECT_EQ(*back, sent);
    }
    // For a message item the call is written as JSON null and an empty taken_at is written as an
    // empty string, not left out, and the kind is spelled "message".
    const QJsonObject o = QJsonDocument::fromJson(note.encode()).object();
    EXPECT_TRUE(o.value("call").isNull());
    EXPECT_EQ(o.value("kind").toString(), "message");
    EXPECT_EQ(o.value("taken_at").toString(), "");
    const QJsonObject c = QJsonDocument::fromJson(callback.encode()).object();
    // The call time is written with milliseconds and the UTC offset, and the result enum is
    // written in snake_case text.
    EXPECT_EQ(c.value("call").toObject().value("time").toString(), "2026-12-05T14:07:00.000-03:00");
    EXPECT_EQ(c.value("result").toString(), "wrong_number");

    // What the station itself would never write is no item of ours.
    const std::pair<const char *, QJsonValue> broken[] = {
        {"closed_at", ""}, // closed, but never
        {"asked_at", ""},
        {"state", "lost"},
        {"id", "7"},
        {"called_again", 3},
        {"note", QJsonValue::Null},
    };
    // Each entry replaces one field of the fully filled Done callback. An empty closed_at or
    // asked_at, an unknown state, an id with no book part, a number instead of a time list, or a
    // null note must each make decode refuse the whole item.
    for (const auto &[key, value] : broken) {
        QJsonObject o = c;
        o.insert(QLatin1String(key), value);
        EXPECT_FALSE(CallbackItem::decode(QJsonDocument(o).toJson())) << key;
    }
}

// A new item is Pending and shows no called-again text.
TEST(CallbackItem, StateReadsAsTheListShowsIt)
{
    CallbackItem item;
    item.id = QStringLiteral("1f2e3d4c-7");
    EXPECT_EQ(item.stateText(), "Pendente");
    EXPECT_EQ(item.calledAgainText(), "");
    // When taken, the state text joins the taker's name and the time taken as hours and minutes.
    // The called-again text shows only the last of the times, so 11:05 appears and 10:50 does not.
    item.state = CallbackItem::State::Taken;
    item.takerName = QStringLiteral("Ana");
    item.takenAt = at(5, 10, 42);
    item.calledAgain = {at(5, 10, 50), at(5, 11, 5)};
    EXPECT_EQ(item.stateText(), "Retornando — Ana, 10:42");
    EXPECT_EQ(item.calledAgainText(), "ligou de novo às 11:05");
}

// An id is a book of eight lower-case characters, a dash, and a decimal number of 1 to 12 digits
// with no leading zero. The slash and "+" cases show that ids are also used as a single level in
// topics.
TEST(CallbackItem, IdsAreABookAndANumber)
{
    const struct {
        const char *id;
        bool valid;
    } cases[] = {
        {"1f2e3d4c-7", true}, {"1f2e3d4c-123456789012", true},
        {"1f2e3d4c-1234567890123", false}, // number too long
        {"1f2e3d4c-07", false}, // leading zero: two ids for one item
        {"1F2E3D4C-7", false}, // upper case
        {"1f2e3d4-7", false}, // short book
        {"1f2e3d4c-", false}, {"1f2e3d4c-7/x", false}, // would be two topic levels
        {"1f2e3d4c-+", false}, // a wildcard
    };
    for (const auto &c : cases)
        EXPECT_EQ(CallbackItem::validId(QLatin1String(c.id)), c.valid) << c.id;
    // serialOf gives the number after the dash when the book matches the one asked about, and 0
    // when the id belongs to another book.
    EXPECT_EQ(CallbackItem::serialOf("1f2e3d4c-42", "1f2e3d4c"), 42u);
    EXPECT_EQ(CallbackItem::serialOf("00000000-42", "1f2e3d4c"), 0u);
}

TEST(CallbackTopics, RequestsAnswersAndItemsHangFromThePrefix)
{
    // Every callback topic hangs from the prefix given first.
    const OfficeTopics topics(QStringLiteral("duvcid/Recepcao"), QStringLiteral("Recepcao"));
    EXPECT_EQ(topics.callbackRequest(Ana), "duvcid/Recepcao/callbacks/duvcid-mesa-a1/request");
    EXPECT_EQ(topics.callbackAnswer(Ana), "duvcid/Recepcao/callbacks/duvcid-mesa-a1/answer");
    EXPECT_EQ(topics.allCallbackRequests(), "duvcid/Recepcao/callbacks/+/request");
    EXPECT_EQ(topics.callbackItem("1f2e3d4c-7"), "duvcid/Recepcao/callbacks/items/1f2e3d4c-7");
    EXPECT_EQ(topics.allCallbackItems(), "duvcid/Recepcao/callbacks/items/+");
    const struct {
        const char *topic;
        const char *desk;
    } cases[] = {
        {"duvcid/Recepcao/callbacks/duvcid-mesa-a1/request", "duvcid-mesa-a1"},
        {"duvcid/Recepcao/callbacks/items/request", ""}, // the items' level is no desk
        {"duvcid/Recepcao/callbacks//request", ""},
        {"duvcid/Recepcao/callbacks/a/b/request", ""},
        {"duvcid/Recepcao/callbacks/duvcid-mesa-a1/answer", ""},
        {"duvcid/Recepcao/catchup/duvcid-mesa-a1/request", ""},
        {"duvcid/Outra/callbacks/duvcid-mesa-a1/request", ""},
    };
    // deskOfCallbackRequest returns the desk only for prefix/callbacks/<one non-empty
    // level>/request, where that level is not "items". Anything else, such as an answer topic,
    // another section, another prefix, or an empty or two-level desk, gives an empty string.
    for (const auto &c : cases)
        EXPECT_EQ(topics.deskOfCallbackRequest(QLatin1String(c.topic)), QLatin1String(c.desk)) << c.topic;
}
