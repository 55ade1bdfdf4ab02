// Any bytes as a request for missed calls (what a station reads from any client of the broker),
// as an answer to one, or as a station's identity (what a desk reads). Decoding must never crash,
// and what it takes must stay within the limits the station and the desk rely on and come back
// the same after encoding.

#include "FuzzSupport.h"

#include "office/CallMessage.h"
#include "office/CatchUp.h"
#include "office/StationIdentity.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto request = CatchUpRequest::decode(payload)) {
        FUZZ_CHECK(payload.size() <= CatchUpRequest::MaxPayload);
        FUZZ_CHECK(request->have.size() <= CatchUpRequest::MaxSeries);
        FUZZ_CHECK(CallMessage::validToken(request->installation));
        for (auto it = request->have.cbegin(); it != request->have.cend(); ++it)
            FUZZ_CHECK(CallMessage::validToken(it.key()));
        const auto again = CatchUpRequest::decode(request->encode());
        FUZZ_CHECK(again && again->have == request->have && again->installation == request->installation);
    }
    if (const auto answer = CatchUpAnswer::decode(payload)) {
        FUZZ_CHECK(CallMessage::validToken(answer->installation));
        const auto again = CatchUpAnswer::decode(answer->encode());
        FUZZ_CHECK(again && again->calls == answer->calls && again->last == answer->last
            && again->more == answer->more);
    }
    if (const auto identity = StationIdentity::decode(payload)) {
        FUZZ_CHECK(!identity->station.isEmpty());
        FUZZ_CHECK(CallMessage::validToken(identity->installation));
        FUZZ_CHECK(CallMessage::validToken(identity->series));
        const auto again = StationIdentity::decode(identity->encode());
        FUZZ_CHECK(again && again->installation == identity->installation && again->series == identity->series
            && again->station == identity->station);
    }
    return 0;
}
