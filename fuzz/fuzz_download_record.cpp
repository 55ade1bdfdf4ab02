// A download record as it lies in the receive buffer, turned into the line of the download file.
// Whatever the buffer holds, that line reads back through the call-log reader as exactly one
// record with the same fields (a quote written as an apostrophe, a line end as a blank).

#include "FuzzSupport.h"

#include "calllog/CallLogReader.h"
#include "common/Cp1252.h"
#include "device/DeviceController.h"
#include "device/DownloadRecord.h"

namespace {

QString asStored(QString field)
{
    for (QChar &c : field) {
        if (c == u'"')
            c = u'\'';
        else if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return Cp1252::decode(Cp1252::encode(field));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The receive buffer never holds more than this.
    if (size > size_t(DeviceController::RxBufferLimit))
        return 0;
    const QString buffer = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto record = parseDownloadRecord(buffer);
    if (!record)
        return 0;
    FUZZ_CHECK(record->direction == u"R" || record->direction == u"E");
    FUZZ_CHECK(record->number.size() >= 3);

    const QByteArray line = record->toLine();
    const QList<CallLogRecord> back = CallLogReader::parse(line);
    FUZZ_CHECK(back.size() == 1);
    const CallLogRecord &r = back.first();
    FUZZ_CHECK(r.direction == record->direction);
    FUZZ_CHECK(r.line == record->line);
    FUZZ_CHECK(r.field3 == u"ND" && r.field4 == u"ND");
    FUZZ_CHECK(r.number == asStored(record->number));
    FUZZ_CHECK(r.date == asStored(record->date));
    FUZZ_CHECK(r.time == asStored(record->time));
    FUZZ_CHECK(r.duration == asStored(record->duration));
    FUZZ_CHECK(r.name == u"-");
    return 0;
}
