/*
 * Checks Outbox, a queue of call messages kept in outbox.txt until the broker acknowledges them.
 * The file has tab-separated lines tagged S for the last sequence used, P for a pending entry with
 * its sequence, event id and payload, and A for an acknowledged event id. load() replays these
 * lines, skipping junk and a last line cut short. pending() lists unacknowledged entries in order,
 * and nextSequence() continues past the highest sequence seen, so event ids are not reused after a
 * restart. The file is compacted so that acknowledged calls do not pile up.
 */
#include "office/Outbox.h"

#include "office/CallMessage.h"

#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Builds an entry whose id is Caixa:N and whose payload is a JSON object carrying that id;
// entry(3) gives id Caixa:3.
Outbox::Entry entry(quint64 sequence)
{
    const QString id = QStringLiteral("Caixa:") + QString::number(sequence);
    return {sequence, id, "{\"event_id\":\"" + id.toUtf8() + "\"}"};
}

QList<quint64> sequences(const QList<Outbox::Entry> &entries)
{
    QList<quint64> out;
    for (const auto &e : entries)
        out.append(e.sequence);
    return out;
}

TEST(Outbox, PendingCallsSurviveARestartInOrder)
{
    TempAppDir dir;
    {
        Outbox box(dir.path());
        ASSERT_TRUE(box.load()); // no file yet
        EXPECT_EQ(box.nextSequence(), 1u);
        for (quint64 s = 1; s <= 5; ++s)
            ASSERT_TRUE(box.append(entry(s)));
        ASSERT_TRUE(box.acknowledge("Caixa:2"));
        ASSERT_TRUE(box.acknowledge("Caixa:4"));
        ASSERT_TRUE(box.acknowledge("Caixa:4")); // the broker's second acknowledgement
        // An id that was never appended is accepted too, and leaves the pending list alone.
        ASSERT_TRUE(box.acknowledge("Outra:1"));
        EXPECT_EQ(sequences(box.pending()), (QList<quint64> {1, 3, 5}));
    }
    Outbox again(dir.path());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.pending(), (QList<Outbox::Entry> {entry(1), entry(3), entry(5)}));
    // Six follows the highest sequence appended, 5, even though 2 and 4 were acknowledged.
    EXPECT_EQ(again.nextSequence(), 6u);
}

TEST(Outbox, AllAcknowledgedCompactsToTheSequenceAlone)
{
    TempAppDir dir;
    Outbox box(dir.path());
    ASSERT_TRUE(box.load());
    for (quint64 s = 1; s <= 3; ++s)
        ASSERT_TRUE(box.append(entry(s)));
    for (quint64 s = 1; s <= 3; ++s)
        ASSERT_TRUE(box.acknowledge(entry(s).eventId));
    EXPECT_TRUE(box.pending().isEmpty());
    // With nothing pending, the file is rewritten as a single S line that keeps the last sequence,
    // 3.
    EXPECT_EQ(dir.read(Outbox::FileName), "S\t3\n");

    // The sequence keeps growing after a restart, so event ids are never used twice.
    Outbox again(dir.path());
    ASSERT_TRUE(again.load());
    EXPECT_TRUE(again.pending().isEmpty());
    EXPECT_EQ(again.nextSequence(), 4u);
}

TEST(Outbox, ATornLastLineIsIgnoredAndTheNextCallStartsOnALineOfItsOwn)
{
    TempAppDir dir;
    // The whole part leaves only 9 pending, because 8 is acknowledged; a torn A line for 9 does
    // not count, so 9 stays pending in every case.
    const QByteArray whole = "S\t7\nP\t8\tCaixa:8\t{\"a\":1}\nA\tCaixa:8\nP\t9\tCaixa:9\t{\"a\":2}\n";
    // A power cut anywhere in the last line: in the sequence, the id, the payload, before the LF.
    for (const char *torn : {"P", "P\t1", "P\t10\tCai", "P\t10\tCaixa:10\t{\"a\":", "A\tCaixa:9"}) {
        SCOPED_TRACE(torn);
        dir.write(Outbox::FileName, whole + torn);
        Outbox box(dir.path());
        ASSERT_TRUE(box.load());
        EXPECT_EQ(sequences(box.pending()), (QList<quint64> {9}));
        EXPECT_EQ(box.nextSequence(), 10u);
        // Appending after a last line with no LF must start a new line, or entry 10 would join the
        // torn text and be skipped on reload.
        ASSERT_TRUE(box.append(entry(10)));

        Outbox again(dir.path());
        ASSERT_TRUE(again.load());
        EXPECT_EQ(again.pending(), (QList<Outbox::Entry> {{9, "Caixa:9", "{\"a\":2}"}, entry(10)}));
    }
}

TEST(Outbox, JunkLinesAreSkipped)
{
    TempAppDir dir;
    // Skipped: an unknown tag X, a sequence that is not a number, an empty event id, an empty line
    // and an S line without a number.
    dir.write(Outbox::FileName, "X\t1\nP\tnine\tCaixa:9\t{}\nP\t3\t\t{}\n\nP\t4\tCaixa:4\t{}\nS\tabc\n");
    Outbox box(dir.path());
    ASSERT_TRUE(box.load());
    EXPECT_EQ(sequences(box.pending()), (QList<quint64> {4}));
}

TEST(Outbox, RefusesWhatWouldBreakItsLines)
{
    TempAppDir dir;
    Outbox box(dir.path());
    ASSERT_TRUE(box.load());
    // A newline in the payload or a tab in the id would split or shift the line's fields, and an
    // empty id is refused as well.
    EXPECT_FALSE(box.append({1, "Caixa:1", "{\n}"}));
    EXPECT_FALSE(box.append({1, "Cai\txa:1", "{}"}));
    EXPECT_FALSE(box.append({1, "", "{}"}));
    EXPECT_FALSE(box.errorString().isEmpty());
    EXPECT_TRUE(box.pending().isEmpty());
    // A refused entry does not use up a sequence number.
    EXPECT_EQ(box.nextSequence(), 1u);
}

TEST(Outbox, AFolderItCannotWriteIsReportedAndTheCallNotCountedAsKept)
{
    TempAppDir dir;
    Outbox box(dir.path() + QStringLiteral("/sem-pasta"));
    // load() succeeds on a missing folder just as on a missing file; only the write in append()
    // fails.
    ASSERT_TRUE(box.load());
    EXPECT_FALSE(box.append(entry(1)));
    EXPECT_TRUE(box.errorString().contains("outbox.txt"));
    EXPECT_TRUE(box.pending().isEmpty());
}

TEST(Outbox, ManyAcknowledgementsWithACallStillPendingKeepTheFileSmall)
{
    TempAppDir dir;
    // The second argument caps the acknowledged calls left in the file: past 16 the file is
    // compacted, even with call 1 still pending.
    Outbox box(dir.path(), 16);
    ASSERT_TRUE(box.load());
    ASSERT_TRUE(box.append(entry(1))); // never acknowledged
    for (quint64 s = 2; s <= 300; ++s) {
        ASSERT_TRUE(box.append(entry(s)));
        ASSERT_TRUE(box.acknowledge(entry(s).eventId));
    }
    // The S line, the pending call, fewer than 16 acknowledged calls and their acknowledgements.
    EXPECT_LE(dir.read(Outbox::FileName).count('\n'), 2 + 2 * 16);
    Outbox again(dir.path());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.pending(), (QList<Outbox::Entry> {entry(1)}));
    // The sequence still continues at 301 after the compacted calls are gone.
    EXPECT_EQ(again.nextSequence(), 301u);
}

} // namespace
