/*
 * Feeds byte arrays to CallRecordReader through an in-memory QBuffer. It compares each record,
 * with its fields joined by "|", and the damaged-line count against expected values. A table
 * covers line ends, blank lines, unquoted fields, records spread over two lines, open quotes, torn
 * ends and junk. A second test writes over 3 MiB of records, so that some of them are cut at block
 * boundaries.
 */
#include "history/CallRecordReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringList>

namespace {

// Each record read, its fields joined by "|", and the damaged count.
std::pair<QStringList, int> readAll(const QByteArray &bytes)
{
    // QBuffer needs a non-const QByteArray pointer, hence the local copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CallRecordReader reader;
    QStringList records;
    reader.read(&buffer, [&](const CallRecordReader::Fields &f) {
        QStringList fields;
        for (QByteArrayView v : f)
            fields.append(QString::fromLatin1(v));
        records.append(fields.join(u'|'));
    });
    return {records, reader.damaged()};
}

// Nine quoted fields, several of them empty; Read is the expected join, where the empty fields
// leave adjacent bars.
const QByteArray Call = "\"R\",\"1\",\"\",\"\",\"1133334444\",\"13-Dez\",\"09:00\",\"--:--:--\",\"Ana\"";
const QString Read = QStringLiteral("R|1|||1133334444|13-Dez|09:00|--:--:--|Ana");

TEST(CallRecordReader, ReadsAsTheCallLogReaderDoesAndResumesAfterADamagedLine)
{
    const struct {
        const char *what;
        QByteArray bytes;
        QStringList records;
        int damaged;
    } cases[] = {
        {"CR LF, LF and CR line ends", Call + "\r\n" + Call + "\n" + Call + "\r", {Read, Read, Read}, 0},
        {"no line end at the end", Call, {Read}, 0},
        {"empty and blank lines between", "\r\n\r\n  \t\r\n" + Call + "\r\n\r\n", {Read}, 0},
        {"unquoted fields, blanks trimmed", "R , 1,,, 1133334444 ,13-Dez,09:00,--:--:--,Ana  \r\n", {Read},
            0},
        {"text after a closing quote is dropped",
            "\"R\"x,\"1\",\"\",\"\",\"1133334444\",\"13-Dez\",\"09:00\",\"--:--:--\",\"Ana\"\r\n", {Read}, 0},
        {"a record spread over two lines",
            "\"R\",\"1\",\"\",\"\",\"1133334444\"\r\n\r\n\"13-Dez\",\"09:00\",\"--:--:--\",\"Ana\"\r\n",
            {Read}, 0},
        {"a quote left open, then good lines",
            "\"R\",\"1,\"\",\"\",\"11777766\r\n" + Call + "\r\n" + Call + "\r\n", {Read, Read}, 1},
        {"a quote left open in the name ends at the line end",
            "\"R\",\"1\",\"\",\"\",\"1133334444\",\"13-Dez\",\"09:00\",\"--:--:--\",\"Ana\r\n" + Call
                + "\r\n",
            {Read, Read}, 0},
        {"a torn last record", Call + "\r\n\"R\",\"1\",\"\",\"\",\"113333", {Read}, 1},
        {"a tenth field starts a record the next line abandons", Call + ",\"x\"\r\n" + Call + "\r\n",
            {Read, Read}, 1},
        {"binary junk without line ends", QByteArray(200'000, '\x01') + "\n" + Call + "\n", {Read}, 1},
        {"a million empty lines", QByteArray(1'000'000, '\n'), {}, 0},
    };
    // readAll makes a fresh reader for each case, so damaged counts never carry from one case to
    // the next.
    for (const auto &c : cases) {
        const auto [records, damaged] = readAll(c.bytes);
        EXPECT_EQ(records, c.records) << c.what;
        EXPECT_EQ(damaged, c.damaged) << c.what;
    }
}

TEST(CallRecordReader, ARecordCutByTheEndOfABlockIsReadWhole)
{
    // Records of various lengths across several 1 MiB blocks.
    QByteArray bytes;
    int count = 0;
    // The loop stops past 3 × 2^20 = 3,145,728 bytes. Each record spans two lines, and its name is
    // count % 97 letters (0 to 96), so block ends fall at varying points inside records.
    while (bytes.size() < 3 * (1 << 20)) {
        bytes += "\"R\",\"1\",\"\",\"\",\"1133334444\"\r\n\"13-Dez\",\"09:00\",\"--:--:--\",\""
            + QByteArray(count % 97, 'a') + "\"\r\n";
        ++count;
    }
    int read = 0;
    bool same = true;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CallRecordReader reader;
    reader.read(&buffer, [&](const CallRecordReader::Fields &f) {
        // The name length must equal read % 97, so a record that is lost or split shifts every
        // later check; same stays false once any check fails.
        same = same && f[4] == "1133334444" && f[6] == "09:00" && f[8].size() == read % 97;
        ++read;
    });
    // Every written record must be read exactly once.
    EXPECT_EQ(read, count);
    EXPECT_TRUE(same);
    EXPECT_EQ(reader.damaged(), 0);
}

} // namespace
