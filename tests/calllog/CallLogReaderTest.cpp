#include "calllog/CallLogReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace {

QStringList fieldsOf(const CallLogRecord &r)
{
    return {r.direction, r.line, r.field3, r.field4, r.number, r.date, r.time, r.duration, r.name};
}

QList<QStringList> readAll(const QByteArray &bytes)
{
    QList<QStringList> out;
    for (const CallLogRecord &r : CallLogReader::parse(bytes))
        out.append(fieldsOf(r));
    return out;
}

// Hands out the data a few bytes at a time, so that records and fields straddle the reader's
// chunks.
class TrickleDevice : public QIODevice
{
public:
    TrickleDevice(QByteArray data, quint32 seed)
        : m_data(std::move(data))
        , m_rng(seed)
    {
    }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = std::min({max, qint64(m_data.size() - m_at), qint64(1 + m_rng.bounded(9))});
        std::memcpy(out, m_data.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_at = 0;
    QRandomGenerator m_rng;
};

QList<QStringList> readTrickled(const QByteArray &bytes, quint32 seed)
{
    TrickleDevice device(bytes, seed);
    device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    CallLogReader reader(&device);
    QList<QStringList> out;
    CallLogRecord rec;
    while (reader.readRecord(rec) > 0)
        out.append(fieldsOf(rec));
    return out;
}

const QStringList Full = {"R", "11", "ND", "ND", "1133334444", "05-Dez", "14:07", "--:--:--", "-"};

struct Case {
    const char *why;
    QByteArray input;
    QList<QStringList> expected;
};

TEST(CallLogReader, ReadsFieldsAsTheOldReaders)
{
    const Case cases[] = {
        {"quoted record",
            "\"R\",\"11\",\"ND\",\"ND\",\"1133334444\",\"05-Dez\",\"14:07\",\"--:--:--\",\"-\"\r\n", {Full}},
        {"unquoted fields, trailing blanks dropped", "R,11 ,ND,ND, 1133334444,05-Dez,14:07,--:--:--,-\r\n",
            {Full}},
        {"fewer than nine fields on a line read across line ends",
            "\"R\",\"11\",\"ND\"\r\n\"ND\",\"1133334444\"\r\n\"05-Dez\",\"14:07\",\"--:--:--\",\"-\"\r\n",
            {Full}},
        {"bare LF and no line end at the end",
            "R,11,ND,ND,1133334444,05-Dez,14:07,--:--:--,-\nE,2,,,55,01-Jan,00:00,"
            "00:01:02,Ana",
            {Full, {"E", "2", "", "", "55", "01-Jan", "00:00", "00:01:02", "Ana"}}},
        {"comma inside quotes kept, text after the closing quote skipped",
            "\"R\",\"11\",\"ND\",\"ND\",\"1133334444\"x,\"05-Dez\",\"14:07\",\"--:--:--\",\"Silva, Ana\"\r\n",
            {{"R", "11", "ND", "ND", "1133334444", "05-Dez", "14:07", "--:--:--", "Silva, Ana"}}},
        {"empty lines between records are skipped",
            "\r\n\r\nR,11,ND,ND,1133334444,05-Dez,14:07,--:--:--,-\r\n\r\n", {Full}},
        {"a quote left open ends at the line end",
            "\"R,11,ND,ND,1133334444,05-Dez,14:07,--:--:--,-\r\nR,11,ND,ND,1133334444,05-Dez,14:07,--:--:--,-"
            "\r\n",
            {{"R,11,ND,ND,1133334444,05-Dez,14:07,--:--:--,-", "R", "11", "ND", "ND", "1133334444", "05-Dez",
                 "14:07", "--:--:--"},
                {"-"}}},
        {"Windows-1252 name", "R,1,ND,ND,5,05-Dez,14:07,--:--:--,Jo\xe3o \x80\r\n",
            {{"R", "1", "ND", "ND", "5", "05-Dez", "14:07", "--:--:--", QString::fromUtf8("João €")}}},
        {"nothing but line ends and blanks", "\r\n  \r\n\t\n", {}},
        {"empty file", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const QList<QStringList> got = readAll(c.input);
        ASSERT_EQ(got.size(), c.expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            // A short last record reports only the fields it reached.
            EXPECT_EQ(got[i].mid(0, c.expected[i].size()), c.expected[i]);
        }
    }
}

TEST(CallLogReader, ShortLastRecordLeavesUnreachedFieldsUnchanged)
{
    QByteArray bytes = "R,11,ND,ND,1133334444,05-Dez,14:07,--:--:--,Ana\r\nE,3,ND";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CallLogReader reader(&buffer);
    CallLogRecord rec;
    EXPECT_EQ(reader.readRecord(rec), 9);
    EXPECT_EQ(reader.readRecord(rec), 3);
    EXPECT_EQ(fieldsOf(rec),
        (QStringList {"E", "3", "ND", "ND", "1133334444", "05-Dez", "14:07", "--:--:--", "Ana"}));
    EXPECT_EQ(reader.readRecord(rec), 0);
    EXPECT_TRUE(reader.atEnd());
}

TEST(CallLogReader, WriterOutputReadsBackAsTheSameFields)
{
    const CallLogRecord records[] = {
        {"R", "11", "", "", "1133334444", "05-Dez", "14:07", "--:--:--", "-"},
        {"E", "40", "ND", "ND", "0800\"123", "31-Mar", "23:59", "01:02:03", "Bar \"do Zé\", Ltda"},
        {"R", "1", "", "", " 55 ", "01-Jan", "00:00", "--:--:--", "linha1\r\nlinha2"},
        {"R", "2", "", "", "", "", "", "", ""},
    };
    QByteArray file;
    for (const CallLogRecord &r : records)
        file += r.toLine();
    const QList<CallLogRecord> back = CallLogReader::parse(file);
    ASSERT_EQ(back.size(), std::size(records));

    EXPECT_EQ(back[0], records[0]);
    EXPECT_EQ(back[1].number, "0800'123");
    EXPECT_EQ(back[1].name, QString::fromUtf8("Bar 'do Zé', Ltda"));
    EXPECT_EQ(back[1].duration, "01:02:03");
    EXPECT_EQ(back[2].number, " 55 ");
    EXPECT_EQ(back[2].name, "linha1  linha2");
    EXPECT_EQ(back[3], records[3]);
    // The live record as the Part words it: nine quoted fields and CR LF.
    EXPECT_EQ(records[0].toLine(),
        "\"R\",\"11\",\"\",\"\",\"1133334444\",\"05-Dez\",\"14:07\",\"--:--:--\",\"-\"\r\n");
}

TEST(CallLogReader, JunkNeverReadsOutsideTheDataAndStaysBounded)
{
    // A 50 MB line without quotes or separators: one field, cut to the maximum; the next
    // line's fields follow it.
    QByteArray huge(50 * 1024 * 1024, 'x');
    huge += "\r\nR,1,ND,ND,5,05-Dez,14:07,--:--:--,-\r\n";
    const QList<CallLogRecord> records = CallLogReader::parse(huge);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].direction.size(), CallLogReader::MaxFieldBytes);
    EXPECT_EQ(records[0].line, "R");
    EXPECT_EQ(records[0].name, "--:--:--");
    EXPECT_EQ(records[1].direction, "-");

    // NUL bytes are ordinary characters; quotes left open everywhere.
    const QByteArray nuls = QByteArray("R\0,1,\"\0\0,", 10) + QByteArray(1000, '\0') + "\"\"\"\r\n\"";
    EXPECT_NO_FATAL_FAILURE(CallLogReader::parse(nuls));
    EXPECT_EQ(CallLogReader::parse(nuls).value(0).direction, QString(QChar(u'R')) + QChar(0));

    // Random binary data of several sizes, including sizes around the chunk size.
    QRandomGenerator rng(1234);
    for (int size : {1, 17, 4096, 256 * 1024 - 1, 256 * 1024 + 1, 700 * 1000}) {
        QByteArray junk(size, '\0');
        rng.fillRange(reinterpret_cast<quint32 *>(junk.data()), size / 4);
        const QList<CallLogRecord> got = CallLogReader::parse(junk);
        EXPECT_LE(got.size(), size);
        for (const CallLogRecord &r : got)
            EXPECT_LE(r.name.size(), CallLogReader::MaxFieldBytes);
    }
}

TEST(CallLogReader, RandomRecordsRoundTripAndRandomSyntaxStaysBounded)
{
    QRandomGenerator rng(77);
    const QString alphabet = QString::fromUtf8("\",\r\n \tab9-:Ç€");
    auto randomText = [&](int maxLen) {
        QString t;
        for (int i = int(rng.bounded(maxLen + 1)); i > 0; --i)
            t += alphabet[int(rng.bounded(int(alphabet.size())))];
        return t;
    };
    // Whatever the fields hold, nine fields come back, each as written but for the quotes
    // and line ends the writer replaces (and blanks a quoted field keeps).
    for (int round = 0; round < 300; ++round) {
        CallLogRecord r {randomText(3), randomText(3), randomText(3), randomText(3), randomText(20),
            randomText(6), randomText(5), randomText(8), randomText(30)};
        const QList<CallLogRecord> back = CallLogReader::parse(r.toLine() + r.toLine());
        ASSERT_EQ(back.size(), 2);
        for (QString *f :
            {&r.direction, &r.line, &r.field3, &r.field4, &r.number, &r.date, &r.time, &r.duration, &r.name})
            f->replace(u'"', u'\'').replace(u'\r', u' ').replace(u'\n', u' ');
        EXPECT_EQ(back[0], r);
        EXPECT_EQ(back[1], r);
    }
    // Any mixture of separators, quotes and line ends reads without trouble.
    for (int round = 0; round < 300; ++round) {
        QByteArray junk;
        for (int i = int(rng.bounded(3000)); i > 0; --i)
            junk += "\",\r\n a\0"[rng.bounded(7)];
        for (const CallLogRecord &r : CallLogReader::parse(junk))
            EXPECT_LE(r.name.size(), CallLogReader::MaxFieldBytes);
    }
}

// Records read in one piece and records pieced together across reads of the device give the
// same fields, for well-formed lines, lines one byte away from well-formed, junk and fields
// longer than what is kept.
TEST(CallLogReader, ChunkBoundariesDoNotChangeTheRecords)
{
    QRandomGenerator rng(4242);
    const char pieces[] = "\",\r\n \ta9";
    const QByteArray line
        = "\"R\",\"11\",\"ND\",\"ND\",\"1133334444\",\"05-Dez\",\"14:07\",\"--:--:--\",\"-\"\r\n";
    for (int round = 0; round < 300; ++round) {
        QByteArray data;
        for (int i = int(rng.bounded(40)); i > 0; --i) {
            switch (rng.bounded(4)) {
            case 0:
                data += line;
                break;
            case 3: {
                // One or two bytes replaced or put in: a quote, comma, line end, blank or letter
                // where the well-formed shape has something else.
                QByteArray changed = line;
                const int at = int(rng.bounded(int(line.size())));
                QByteArray bytes(1 + int(rng.bounded(2)), ' ');
                for (char &c : bytes)
                    c = pieces[rng.bounded(int(sizeof pieces) - 1)];
                if (rng.bounded(2))
                    changed.replace(at, bytes.size(), bytes);
                else
                    changed.insert(at, bytes);
                data += changed;
                break;
            }
            case 1: {
                // A field about as long as what is kept: bare, or as the name of a quoted line.
                const QByteArray x(
                    int(rng.bounded(CallLogReader::MaxFieldBytes - 2, CallLogReader::MaxFieldBytes + 3)),
                    'x');
                if (rng.bounded(2))
                    data += x + (rng.bounded(2) ? "," : "\r\n");
                else
                    data += QByteArray(line).replace("\"-\"", "\"" + x + "\"");
                break;
            }
            default:
                for (int j = int(rng.bounded(30)); j > 0; --j)
                    data += pieces[rng.bounded(int(sizeof pieces) - 1)];
                break;
            }
        }
        const QList<QStringList> whole = readAll(data);
        ASSERT_EQ(readTrickled(data, quint32(round)), whole) << data.toStdString();
    }
}

} // namespace
