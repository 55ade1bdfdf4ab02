#include "calllog/ByteMarks.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <vector>

namespace {

// Every quote and line end, one byte at a time.
std::vector<quint32> marksOf(const QByteArray &data)
{
    std::vector<quint32> marks;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] == '"' || data[i] == '\r' || data[i] == '\n')
            marks.push_back(quint32(i));
    }
    return marks;
}

std::vector<quint32> run(qsizetype (*pass)(const char *, qsizetype, quint32 *), const QByteArray &data)
{
    // The pass reads up to 63 bytes past the data, and writes past the marks it returns: both
    // are allowed for, with bytes that would be marks after the data.
    QByteArray padded = data + QByteArray(64, '"');
    std::vector<quint32> out(std::size_t(data.size() + ByteMarks::Overrun), 0xDEADBEEF);
    const qsizetype n = pass(padded.constData(), data.size(), out.data());
    out.resize(std::size_t(n));
    return out;
}

} // namespace

// Both versions of the pass give the same marks as a byte-by-byte look, whatever their
// number in a block (none, a few, every byte) and wherever the data ends within a block.
TEST(ByteMarks, EveryVersionFindsEachQuoteAndLineEnd)
{
    QRandomGenerator rng(7);
    std::vector<QByteArray> inputs
        = {QByteArray(), QByteArray("\""), QByteArray(64, '"'), QByteArray(200, '\n'), QByteArray(130, 'x'),
            QByteArray("\"R\",\"11\",\"\",\"\",\"1133334444\",\"05-Dez\",\"14:07\",\"--:--:--\",\"-\"\r\n")};
    for (int size : {1, 31, 63, 64, 65, 127, 1000, 4099}) {
        QByteArray text(size, ' ');
        for (char &c : text) {
            const quint32 r = rng.bounded(8);
            c = r == 0 ? '"' : r == 1 ? '\n' : r == 2 ? '\r' : r == 3 ? ',' : char('0' + rng.bounded(10));
        }
        inputs.push_back(text);
    }
    inputs.push_back(inputs.back().repeated(16)); // blocks dense with marks, past 32 each

    for (const QByteArray &data : inputs) {
        const std::vector<quint32> expected = marksOf(data);
        EXPECT_EQ(run(ByteMarks::quotesAndLineEndsPortable, data), expected) << data.size() << " bytes";
        EXPECT_EQ(run(ByteMarks::quotesAndLineEnds, data), expected) << data.size() << " bytes";
        if (ByteMarks::wideAvailable())
            EXPECT_EQ(run(ByteMarks::quotesAndLineEndsWide, data), expected) << data.size() << " bytes";
    }
    if (!ByteMarks::wideAvailable())
        GTEST_LOG_(INFO) << "this processor lacks AVX-512 VBMI2: its version was not run";
}
