// Any bytes as a message on a desk's calls topic. Decoding must never crash, refuse with a
// reason, or give a call that fits the daily log (line 1 to 40, no line end in a field); a call
// it takes must come back the same after the station's encoding (what a desk re-publishing it
// would send), so nothing is lost or changed on the way.

#include "FuzzSupport.h"

#include "office/CallMessage.h"

#include <algorithm>

namespace {

bool hasControl(const QString &text)
{
    return std::any_of(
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
    const CallMessageDecode first = CallMessageDecode::decode(payload);
    if (!first.ok) {
        FUZZ_CHECK(!first.error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(payload.size() <= CallMessage::MaxPayload);
    const CallLogRecord &r = first.message.call.record;
    const int line = r.line.toInt();
    FUZZ_CHECK(line >= 1 && line <= 40);
    FUZZ_CHECK(r.direction == u"R" || r.direction == u"E");
    FUZZ_CHECK(!first.message.eventId.isEmpty());
    for (const QString *text : {&r.number, &r.name, &r.duration, &first.message.eventId})
        FUZZ_CHECK(!hasControl(*text));
    FUZZ_CHECK(first.message.call.phoneRecord >= 0);

    const QByteArray again = first.message.encode();
    const CallMessageDecode second = CallMessageDecode::decode(again);
    FUZZ_CHECK(second.ok);
    FUZZ_CHECK(second.message.eventId == first.message.eventId);
    FUZZ_CHECK(second.message.station == first.message.station);
    FUZZ_CHECK(second.message.call.record == r);
    FUZZ_CHECK(second.message.call.phoneRecord == first.message.call.phoneRecord);
    FUZZ_CHECK(second.message.call.uncertainName == first.message.call.uncertainName);
    FUZZ_CHECK(second.message.call.when == first.message.call.when);
    // A call of a series keeps its place in it: the id a desk files it under is the series' own.
    FUZZ_CHECK(second.message.installation == first.message.installation);
    FUZZ_CHECK(second.message.series == first.message.series);
    FUZZ_CHECK(second.message.sequence == first.message.sequence);
    if (!first.message.legacy()) {
        FUZZ_CHECK(first.message.sequence >= 1);
        FUZZ_CHECK(first.message.eventId
            == CallMessage::makeEventId(first.message.station, first.message.series, first.message.sequence));
    }
    return 0;
}
