// .idc files through the history: the record reader must give the same records whether the
// data comes in one read or in pieces of any size, and the index read from the file as a daily
// log and as a download must hold only calls, with the filters and statistics agreeing on them.
//
// Input: byte 0 chooses the size of the pieces; the rest is the file.

#include "FuzzSupport.h"

#include "history/CallRecordReader.h"
#include "history/HistoryCsv.h"
#include "history/HistoryFilter.h"
#include "history/HistoryIndex.h"
#include "history/HistoryStats.h"

#include <QBuffer>
#include <QIODevice>

#include <cstring>

namespace {

std::pair<QList<QByteArray>, int> readAll(QIODevice *device)
{
    CallRecordReader reader;
    QList<QByteArray> out;
    reader.read(device, [&](const CallRecordReader::Fields &f) {
        QByteArray joined;
        for (QByteArrayView v : f)
            joined += v.toByteArray() + '\0';
        out.append(joined);
    });
    return {out, reader.damaged()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qint64 piece = 1 + data[0] % 64;
    QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    const auto whole = readAll(&buffer);
    TrickleDevice trickle(file, piece);
    FUZZ_CHECK(readAll(&trickle) == whole);

    fuzz::clearScratch();
    const QDir dir(fuzz::scratchDir());
    fuzz::writeFile(dir.filePath(QStringLiteral("log1205.idc")), data + 1, size - 1);
    fuzz::writeFile(dir.filePath(QStringLiteral("05121430.idc")), data + 1, size - 1);
    HistoryIndex index;
    index.load(dir.path(), QDate(2026, 12, 5));
    const HistoryCalls calls = index.calls();
    FUZZ_CHECK(index.filesRead() == 2);
    // Each record read is a call or skipped, in each of the two files.
    const auto &skipped = index.skipped();
    FUZZ_CHECK(int(calls.size()) + skipped.damagedLines + skipped.repeatedCalls
        == 2 * (whole.first.size() + whole.second));

    const std::vector<std::uint32_t> all = HistoryFilter().apply(calls);
    FUZZ_CHECK(all.size() == calls.size());
    const HistoryStats stats = HistoryStats::compute(calls, {});
    FUZZ_CHECK(std::size_t(stats.total.total()) == calls.size());
    HistoryFilter byName;
    byName.namePart = QStringLiteral("a");
    byName.numberPart = QStringLiteral("1");
    FUZZ_CHECK(byName.apply(calls).size() <= calls.size());
    (void)HistoryCsv::calls(calls, all);
    for (std::size_t i = 0; i < calls.size(); ++i)
        FUZZ_CHECK(index.last(calls.number(i)).size() <= HistoryIndex::DefaultLimit);
    return 0;
}
