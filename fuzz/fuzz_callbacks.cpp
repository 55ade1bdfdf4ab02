// Any bytes as a desk's request to the callback list (what the station reads from any client of
// the broker), as an item's state (what a desk reads), and as the list's file after a crash.
// Nothing may crash; what is taken stays within the limits, comes back the same after encoding,
// and a request the keeper refuses leaves the list as it was.

#include "FuzzSupport.h"

#include "callbacks/CallbackBook.h"
#include "callbacks/CallbackFile.h"
#include "common/Clock.h"

#include <algorithm>

namespace {

bool clean(const QString &text)
{
    return std::none_of(
        text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));

    const CallbackRequestDecode decoded = CallbackRequestDecode::decode(payload);
    FUZZ_CHECK(decoded.ok != !decoded.error.isEmpty());
    if (decoded.ok) {
        const CallbackRequest &r = decoded.request;
        FUZZ_CHECK(payload.size() <= CallbackRequest::MaxPayload);
        FUZZ_CHECK(!r.desk.isEmpty() && !r.deskName.isEmpty());
        FUZZ_CHECK(r.note.size() <= 2 * CallbackRequest::MaxNote);
        for (const QString &text : {r.desk, r.deskName, r.requestId, r.item, r.note, r.to, r.toName,
                 r.call.station, r.call.eventId, r.call.number, r.call.name})
            FUZZ_CHECK(clean(text));
        const CallbackRequestDecode again = CallbackRequestDecode::decode(r.encode());
        FUZZ_CHECK(again.ok && again.request.encode() == r.encode());
    }

    if (const auto item = CallbackItem::decode(payload)) {
        const auto again = CallbackItem::decode(item->encode());
        FUZZ_CHECK(again && *again == *item);
        FUZZ_CHECK(!item->encode().contains('\n'));
    }

    // The bytes as the list's file: whatever it read must be written back the same.
    fuzz::clearScratch();
    fuzz::writeFile(QDir(fuzz::scratchDir()).filePath(CallbackFile::FileName), data, size);
    FixedClock clock(QDateTime(QDate(2026, 12, 5), QTime(10, 0), Qt::OffsetFromUTC, -3 * 3600));
    CallbackBook book(fuzz::scratchDir(), clock);
    if (book.load()) {
        CallbackBook reread(fuzz::scratchDir(), clock);
        FUZZ_CHECK(reread.load() && reread.items() == book.items() && reread.book() == book.book());
    }

    // The bytes as a request to a list with one item of each kind, 1f2e3d4c-1 and 1f2e3d4c-2.
    fuzz::clearScratch();
    const QByteArray start = "B\t1f2e3d4c\t0\n";
    fuzz::writeFile(QDir(fuzz::scratchDir()).filePath(CallbackFile::FileName),
        reinterpret_cast<const uint8_t *>(start.constData()), size_t(start.size()));
    CallbackBook keeper(fuzz::scratchDir(), clock);
    FUZZ_CHECK(keeper.load());
    CallbackRequest seed;
    seed.desk = QStringLiteral("duvcid-mesa-b2");
    seed.deskName = QStringLiteral("Bia");
    seed.call = {QStringLiteral("Recepcao"), QStringLiteral("Recepcao:9f3a1c2e:1"),
        QStringLiteral("1133334444"), QString(), clock.now()};
    FUZZ_CHECK(keeper.apply(seed.desk, seed.encode()).changed);
    seed.op = CallbackRequest::Op::Message;
    seed.note = QStringLiteral("Reunião às 10h");
    FUZZ_CHECK(keeper.apply(seed.desk, seed.encode()).changed);
    clock.set(clock.now().addSecs(1));
    const QString desk = decoded.ok ? decoded.request.desk : QStringLiteral("duvcid-mesa-a1");
    const QList<CallbackItem> before = keeper.items();
    const CallbackBook::Outcome out = keeper.apply(desk, payload);
    if (!out.ok) {
        FUZZ_CHECK(!out.reason.isEmpty() && keeper.items() == before);
        FUZZ_CHECK(keeper.refusedTotal() == 1);
    } else if (out.changed) {
        FUZZ_CHECK(keeper.item(out.item.id) == out.item);
    }
    return 0;
}
