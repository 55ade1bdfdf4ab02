/*
 * Exercises FrameDispatcher, which cuts a received byte stream into device events and keeps an
 * unfinished frame in its buffer. A table fixes, for a single feed, which events come out and what
 * text remains. summary turns events into a short text, so table rows and the recorded stream
 * compare as strings. The split tests feed one stream in many piece patterns and require the same
 * events and buffer, then check the buffer bound and the quiet-time count. The corpus test repeats
 * the split check through a whole controller, replaying fuzz inputs with each action the target
 * can take.
 */
#include "device/FrameDispatcher.h"
#include "DeviceFixture.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// The events in a short text: "R11:1133334444" received call on line 11, "M..." made call,
// "N" noise, "G:<frame>", "H", "V:<frame>", "@", "DA" download awaited, "DS" started,
// "DR:<record>", "DE" ended; separated by blanks.
QString summary(const QList<DeviceEvent> &events)
{
    using Kind = DeviceEvent::Kind;
    QStringList out;
    for (const DeviceEvent &e : events) {
        switch (e.kind) {
        case Kind::ReceivedCall:
            // arg with two strings fills %1 and %2 in one pass, so a "%" inside the line or number
            // is not replaced a second time.
            out << QStringLiteral("R%1:%2").arg(e.line, e.number);
            break;
        case Kind::MadeCall:
            out << QStringLiteral("M%1:%2").arg(e.line, e.number);
            break;
        case Kind::NoiseDropped:
            out << QStringLiteral("N");
            break;
        case Kind::LineStates:
            out << QStringLiteral("G:") + e.text;
            break;
        case Kind::Parameters:
            out << QStringLiteral("H");
            break;
        case Kind::Version:
            out << QStringLiteral("V:") + e.text;
            break;
        case Kind::EraseConfirmed:
            out << QStringLiteral("@");
            break;
        case Kind::DownloadAwaited:
            out << QStringLiteral("DA");
            break;
        case Kind::DownloadStarted:
            out << QStringLiteral("DS");
            break;
        case Kind::DownloadRecord:
            out << QStringLiteral("DR:") + e.text;
            break;
        case Kind::DownloadEnded:
            out << QStringLiteral("DE");
            break;
        }
    }
    // Blanks separate events; no events give an empty string, which rows expecting nothing compare
    // against.
    return out.join(u' ');
}

// lineStates is passed as the second argument of the feed, downloadRequested is set before it,
// bufferAfter is the text left in the dispatcher, and events is the summary of what came out.
struct DispatchCase {
    const char *why;
    bool lineStates;
    bool downloadRequested;
    const char *input;
    const char *bufferAfter;
    const char *events;
};

// The rows fix the less obvious rules. A three-character G frame is decoded only with line states
// on, and without them a longer buffer is emptied. A G after a partial frame reads the buffer
// start as its frame, and junk before a marker is skipped. H needs 24 characters, and "@@@" after
// a partial frame is lost. A bad character in a line code or number yields one N, but blanks and
// call symbols in the number are kept. "/" counts only when a download was requested.
const DispatchCase dispatchCases[] = {
    {"G and two more decode once", true, false, "G0F", "", "G:G0F"},
    {"G and one more waits", true, false, "G0", "G0", ""},
    {"a G behind a partial frame takes it as its frame", true, false, "A1G0F", "", "G:A1G"},
    {"without line states a three-character G frame stays", false, false, "G0F", "G0F", ""},
    {"without line states longer than four empties", false, false, "G0F12", "", ""},
    {"A with line digits waits", false, false, "A23", "A23", ""},
    {"A frame with E makes one call", false, false, "A231133334444E", "", "R11:1133334444"},
    {"B frame with E makes one call", false, false, "B011133334444E", "", "M1:1133334444"},
    {"a frame without a number is still a frame", false, false, "A23E", "", "R11:"},
    {"junk before the frame stays in its copy only", false, false, "B9A231133334444E", "", "R11:1133334444"},
    {"V with three more waits", false, false, "V123", "V123", ""},
    {"V with five more is the version", false, false, "V1A2B3", "", "V:V1A2B3"},
    {"H shorter than 24 waits", false, false, "H0C0C0E070000280A00311A", "H0C0C0E070000280A00311A", ""},
    {"H of 24 shows the parameters", false, false, "H0C0C0E070000280A00311A0", "", "H"},
    {"@@@ confirms the erase", false, false, "@@@", "", "@"},
    {"@@@ behind a partial frame is lost", false, false, "A23@@@", "@@", ""},
    {"stray characters are dropped at once", false, false, "xyz123E", "", ""},
    {"markers are case-sensitive", false, false, "a231133334444e", "", ""},
    {"unrequested / is no download", false, false, "/", "", ""},
    {"binary bytes as the number are noise", false, false, "R\",\"0\",A01\f\333\255\001E", "", "N"},
    {"a letter in the number is noise", true, false, "A0111x3334444E", "", "N"},
    {"a line code with a blank is noise", false, false, "A 11133334444E", "", "N"},
    {"a line code cut short is noise", false, false, "A2E", "", "N"},
    {"symbols devices send make a call", false, false, "A01*21#+55 (11) 3333-4444.E", "",
        "R1:*21#+55 (11) 3333-4444."},
    {"requested download: records then the end", false, true, "/A231133334444C05121407000130E***", "",
        "DA DS DR:/A231133334444C05121407000130E DE"},
    {"requested download waits for its first record", false, true, "/A2311", "/A2311", "DA"},
    {"end mark alone still starts and ends", false, true, "/***", "", "DA DS DE"},
    {"after the end / is noise again", false, true, "/***/", "", "DA DS DE"},
};

class DispatchTable : public ::testing::TestWithParam<DispatchCase>
{
};

TEST_P(DispatchTable, RowDecides)
{
    const DispatchCase &c = GetParam();
    // A fresh dispatcher per row, so no buffer or download state carries over between rows.
    FrameDispatcher dispatcher;
    dispatcher.setDownloadRequested(c.downloadRequested);
    // The two-argument feed returns the events of this call alone.
    const auto events = dispatcher.feed(QByteArrayView(c.input), c.lineStates);
    EXPECT_EQ(dispatcher.buffer(), QLatin1String(c.bufferAfter));
    EXPECT_EQ(summary(events), QLatin1String(c.events));
}

INSTANTIATE_TEST_SUITE_P(Rows, DispatchTable, ::testing::ValuesIn(dispatchCases), [](const auto &info) {
    std::string name;
    for (const char *p = info.param.why; *p; ++p)
        name += std::isalnum(uchar(*p)) ? *p : '_';
    return name;
});

// A session as a device sends it: line states, calls (one cut by noise, one made of noise), a
// version, the parameters, an erase, then a memory download and a call after it.
const QByteArray recordedStream
    = QByteArrayLiteral("G0FG13A231133334444EB0155512345EV2.31xH0C0C0E070000280A00311A0@@@"
                        "B9A2355598765E\f\333A01\f\333E x A2E G20"
                        "/A231133334444C05121407000130EB0155512345C04121010000005EA0112C0312090900000010E***"
                        "A9455599E");

// Everything a run leaves that could depend on where the stream was cut: the events in order and
// the text still buffered.
struct StreamRun {
    QList<DeviceEvent> events;
    QString buffer;
    // The defaulted == compares the members in order, which lets ASSERT_EQ compare whole runs.
    bool operator==(const StreamRun &) const = default;
};

// cuts are ascending offsets into stream; each piece runs from the previous cut to the next, and
// the rest is fed last. A cut at 0 or at the stream's size gives an empty piece.
StreamRun feedInPieces(const QByteArray &stream, const QList<qsizetype> &cuts)
{
    FrameDispatcher dispatcher;
    // The stream holds a download, so it must be requested for its "/" to be read as one.
    dispatcher.setDownloadRequested(true);
    StreamRun run;
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        // The four-argument feed appends to run.events across pieces; the time argument is 0 for
        // every piece.
        dispatcher.feed(QByteArrayView(stream).sliced(from, cut - from), true, 0, run.events);
        from = cut;
    }
    dispatcher.feed(QByteArrayView(stream).sliced(from), true, 0, run.events);
    run.buffer = dispatcher.buffer();
    return run;
}

} // namespace

TEST(FrameDispatcherSplits, EverySplitOfARecordedStreamGivesTheSameEvents)
{
    // No cuts: the whole stream in one feed is the reference that every split must match.
    const StreamRun whole = feedInPieces(recordedStream, {});
    // The stream has every kind of event, so a split that changed any would show.
    EXPECT_EQ(summary(whole.events),
        QStringLiteral("G:G0F G:G13 R11:1133334444 M1:55512345 V:V2.31x H @ R11:55598765 N N G:G20 DA DS "
                       "DR:/A231133334444C05121407000130E DR:/B0155512345C04121010000005E "
                       "DR:/A0112C0312090900000010E DE R40:55599"));
    // One cut anywhere.
    for (qsizetype cut = 0; cut <= recordedStream.size(); ++cut)
        ASSERT_EQ(feedInPieces(recordedStream, {cut}), whole) << "cut at " << cut;
    // Pieces of every fixed size, one byte included.
    for (qsizetype size = 1; size <= recordedStream.size(); ++size) {
        // Cuts at size, twice size and so on while below the end; when size equals the stream
        // length there are none.
        QList<qsizetype> cuts;
        for (qsizetype at = size; at < recordedStream.size(); at += size)
            cuts << at;
        ASSERT_EQ(feedInPieces(recordedStream, cuts), whole) << "pieces of " << size;
    }
    // Random pieces.
    QRandomGenerator rng(14);
    for (int round = 0; round < 500; ++round) {
        QList<qsizetype> cuts;
        // Each piece is 1 to 12 bytes long, since bounded(12) gives 0 to 11.
        for (qsizetype at = 0; (at += 1 + rng.bounded(12)) < recordedStream.size();)
            cuts << at;
        ASSERT_EQ(feedInPieces(recordedStream, cuts), whole) << "round " << round;
    }
}

TEST(FrameDispatcherSplits, BufferStaysBoundedAndTheNextFrameIsRead)
{
    FrameDispatcher dispatcher;
    // An A followed by 5000 digits: a frame that never ends and is larger than the buffer bound.
    QByteArray noise(5000, '7');
    noise.prepend('A');
    dispatcher.feed(noise, true);
    EXPECT_LE(dispatcher.buffer().size(), FrameDispatcher::BufferLimit);
    // The bound cut a multiple of 1024 characters: what is left is digits the next marker joins.
    dispatcher.dropUnfinishedFrame();
    EXPECT_EQ(summary(dispatcher.feed("A231133334444E", true)), QStringLiteral("R11:1133334444"));
}

TEST(FrameDispatcherSplits, QuietTimeIsCountedFromTheLastByte)
{
    FrameDispatcher dispatcher;
    // -1 means no byte has been fed yet.
    EXPECT_EQ(dispatcher.quietMs(500), -1);
    // The third argument is the arrival time that quietMs counts from.
    dispatcher.feed("H12", true, 1000);
    EXPECT_EQ(dispatcher.quietMs(1250), 250);
    // "H12" is short of a parameter frame's 24 characters, so it is held as unfinished.
    EXPECT_TRUE(dispatcher.holdsUnfinishedFrame());
    dispatcher.setDownloadRequested(true);
    dispatcher.feed("/", true, 1300);
    EXPECT_FALSE(dispatcher.holdsUnfinishedFrame()) << "a download's text is left to its watchdog";
}

namespace {

// What a controller did with an input of the fuzz_receive corpus, read the way the fuzz target
// reads it, with each read of the port cut where split says.
struct ControllerRun {
    // Every output of the controller that the fixture records, so two runs that differ anywhere
    // compare unequal.
    QList<CallLogRecord> calls;
    QList<QStringList> rows;
    QList<QPair<int, bool>> lineChanges;
    QStringList shown;
    QList<int> progress;
    QList<bool> cursor;
    QByteArray sent;
    // buffer is the dispatcher text left at the end; files pairs each name in the app directory
    // with its contents in hex.
    QString buffer;
    QStringList files;
    bool operator==(const ControllerRun &) const = default;
};

class CorpusRun : public DeviceFixture
{
public:
    // An empty TestBody lets this fixture be built as a plain object several times in one test,
    // and the using declaration makes SetUp public so the caller can run it on each.
    void TestBody() override { }
    using DeviceFixture::SetUp;
    ControllerRun play(const QByteArray &input, const std::function<QList<qsizetype>(qsizetype)> &split)
    {
        static const char *const models[]
            = {"Vanta ID", "Norvi CID T", "Norvi CID G", "GDuv1", "Norvi CID Mini", " Norvi CID T  "};
        // Byte 0 configures the run: bits 0 to 2 modulo 6 pick the model, so 6 and 7 wrap to the
        // first two, and bit 4 picks Junior over Master. Byte 1 is never read.
        const uchar config = uchar(input.at(0));
        settings.DeviceModel = QString::fromLatin1(models[(config & 7) % 6]);
        settings.CbUser = (config & 16) ? QStringLiteral("Junior") : QStringLiteral("Master");
        device->startTimers();
        QByteArray chunk;
        // Delivers the bytes gathered since the last action as one receive per piece; split gets
        // the chunk's size and returns offsets into this chunk, and the chunk is cleared so the
        // next action starts a new one.
        auto flush = [&] {
            qsizetype from = 0;
            for (qsizetype cut : split(chunk.size())) {
                device->receive(chunk.mid(from, cut - from));
                from = cut;
            }
            device->receive(chunk.mid(from));
            chunk.clear();
        };
        // From byte 2 on, 0xFF escapes: 0xFF 0xFF adds a literal 0xFF, 0xFF and any other byte
        // flushes the data and runs action byte % 10, and a 0xFF as the last byte ends the loop.
        // For example, 0xFF 0x0C gives 12 % 10 = 2, the watchdog.
        for (qsizetype i = 2; i < input.size(); ++i) {
            const uchar b = uchar(input.at(i));
            if (b != 0xFF) {
                chunk += char(b);
                continue;
            }
            if (++i >= input.size())
                break;
            if (uchar(input.at(i)) == 0xFF) {
                chunk += char(0xFF);
                continue;
            }
            // The data goes out before the action, so each action sees the same bytes before it
            // whatever the split.
            flush();
            switch (uchar(input.at(i)) % 10) {
            case 0:
                device->stepClockSequence();
                break;
            case 1:
                device->pollDevice();
                break;
            case 2:
                device->downloadWatchdogExpired();
                break;
            case 3:
                device->requestParameters();
                break;
            case 4:
                device->startDownload();
                break;
            case 5:
                device->eraseMemory();
                break;
            case 6:
                device->setDeviceClock();
                break;
            case 7:
                device->startSettingsCommand();
                break;
            case 8:
                device->stopClockSequence();
                break;
            case 9:
                device->startTimers();
                break;
            }
        }
        // The bytes after the last action are delivered too.
        flush();
        // The aggregate follows the field order; shown and files start empty and are filled just
        // below.
        ControllerRun run {calls, rows, lineChanges, {}, progress, cursor, output.sent, buffer(), {}};
        for (const auto &s : prompter.shown)
            run.shown << s.kind + u':' + s.text;
        for (const QString &name : QDir(appDir.path()).entryList(QDir::Files | QDir::Hidden))
            run.files << name + u'=' + QString::fromLatin1(appDir.read(name).toHex());
        return run;
    }
};

} // namespace

TEST(FrameDispatcherSplits, EverySplitOfTheFuzzCorpusGivesTheSameResult)
{
    // The corpus directory is found relative to the fixtures directory set at build time.
    const QDir corpus(QStringLiteral(DUVCID_FIXTURES_DIR "/../../fuzz/corpus/fuzz_receive"));
    const QStringList names = corpus.entryList(QDir::Files);
    // At least five corpus files, so a missing or empty directory fails instead of passing with
    // nothing checked.
    ASSERT_GE(names.size(), 5);
    for (const QString &name : names) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        // Inputs shorter than two bytes are skipped.
        if (input.size() < 2)
            continue;
        // Each play gets a new fixture with SetUp run, so no device, files or recorded output
        // carry over between runs.
        auto playWith = [&](const std::function<QList<qsizetype>(qsizetype)> &split) {
            CorpusRun run;
            run.SetUp();
            return run.play(input, split);
        };
        // No cuts: each chunk arrives in a single receive.
        const ControllerRun whole = playWith([](qsizetype) { return QList<qsizetype> {}; });
        // Every byte of every chunk arrives in its own receive.
        const ControllerRun bytes = playWith([](qsizetype n) {
            QList<qsizetype> cuts;
            for (qsizetype at = 1; at < n; ++at)
                cuts << at;
            return cuts;
        });
        EXPECT_EQ(bytes, whole) << name.toStdString() << ": one byte per read";
        // One cut at each offset; it applies inside every chunk, and a chunk no longer than the
        // cut arrives whole.
        for (qsizetype cut = 1; cut < input.size(); ++cut) {
            const ControllerRun two = playWith(
                [cut](qsizetype n) { return cut < n ? QList<qsizetype> {cut} : QList<qsizetype> {}; });
            ASSERT_EQ(two, whole) << name.toStdString() << ": cut at " << cut;
        }
        // Seeded from the file name, so rounds differ per file but repeat from run to run; the
        // generator is captured by reference, so every chunk in a round draws new cuts.
        QRandomGenerator rng(qHash(name));
        for (int round = 0; round < 20; ++round) {
            const ControllerRun random = playWith([&rng](qsizetype n) {
                QList<qsizetype> cuts;
                // Pieces are 1 to 6 bytes long.
                for (qsizetype at = 0; (at += 1 + rng.bounded(6)) < n;)
                    cuts << at;
                return cuts;
            });
            ASSERT_EQ(random, whole) << name.toStdString() << ": random round " << round;
        }
    }
}
