// Number lookups in a 100 000-contact phone book: the index against a plain scan of
// index.tmp, hits and misses apart; and the phone book's other reads.
#include "BookFixture.h"

#include "common/Cp1252.h"
#include "phonebook/IndexRecord.h"
#include "phonebook/PhoneListModel.h"
#include "settings/DeskSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVarLengthArray>

#include <benchmark/benchmark.h>

#include <memory>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

// A lookup without an index: index.tmp opened and read in large blocks, each record's six
// stored tails compared as bytes with every 15-byte window of "number + 11 spaces" (encoded
// once), the first record with a match giving its name. Only that name is decoded.
QString scanIndexTmp(const QString &indexPath, const QString &number, std::vector<char> &buffer)
{
    constexpr int W = IndexRecord::TailWidth;
    const QByteArray key = Cp1252::encode(number) + QByteArray(11, ' ');
    const qsizetype windows = key.size() - W + 1;
    // A window's first 8 bytes as one word: most tails are turned away by one compare each.
    QVarLengthArray<quint64, 32> heads(windows);
    for (qsizetype p = 0; p < windows; ++p)
        std::memcpy(&heads[p], key.constData() + p, 8);
    QFile file(indexPath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("-");
    buffer.resize(4096 * IndexRecord::Size);
    for (;;) {
        const qint64 got = file.read(buffer.data(), qint64(buffer.size()));
        if (got <= 0)
            break;
        for (qint64 at = 0; at + IndexRecord::Size <= got; at += IndexRecord::Size) {
            const char *rec = buffer.data() + at;
            for (int k = 0; k < IndexRecord::TailCount; ++k) {
                const char *tail = rec + k * W;
                quint64 head;
                std::memcpy(&head, tail, 8);
                for (qsizetype p = 0; p < windows; ++p) {
                    if (head == heads[p] && std::memcmp(tail + 8, key.constData() + p + 8, W - 8) == 0) {
                        const QString name = Cp1252::decode(
                            QByteArrayView(rec + IndexRecord::NameOffset, IndexRecord::NameWidth))
                                                 .trimmed();
                        return name.isEmpty() ? QStringLiteral("-") : name;
                    }
                }
            }
        }
    }
    return QStringLiteral("-");
}

// Every byte of a file read in 1 MiB blocks, summed as 64-bit words.
quint64 checksumFile(const QString &path, std::vector<char> &buffer)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    buffer.resize(1 << 20);
    quint64 sum = 0;
    for (;;) {
        const qint64 got = file.read(buffer.data(), qint64(buffer.size()));
        if (got <= 0)
            break;
        qint64 i = 0;
        for (; i + 8 <= got; i += 8) {
            quint64 word;
            std::memcpy(&word, buffer.data() + i, 8);
            sum += word;
        }
        for (; i < got; ++i)
            sum += static_cast<unsigned char>(buffer[std::size_t(i)]);
    }
    return sum;
}

void BM_PhoneProcura_Scan(benchmark::State &state)
{
    BookFixture &f = BookFixture::of(int(state.range(0)));
    if (!f.ready)
        return state.SkipWithError("no phone book");
    std::vector<char> buffer;
    int i = 0;
    for (auto _ : state) {
        // Hits and misses in turn.
        const QStringList &numbers = i % 2 ? f.misses : f.hits;
        benchmark::DoNotOptimize(
            scanIndexTmp(f.book->indexPath(), numbers[(i / 2) % numbers.size()], buffer));
        ++i;
    }
}
BENCHMARK(BM_PhoneProcura_Scan)->Arg(100000)->Unit(benchmark::kMillisecond);

// The editor's lookup as a live call makes it: a call comes seconds after the one before, so
// each lookup first checks whether index.tmp changed on disk.
void indexedLookups(benchmark::State &state, int contacts, bool hits)
{
    BookFixture &f = BookFixture::of(contacts);
    if (!f.ready)
        return state.SkipWithError("no phone book");
    const QStringList &numbers = hits ? f.hits : f.misses;
    PhoneIndex &index = f.book->index();
    index.setRecheckInterval(std::chrono::milliseconds(0));
    int i = 0;
    for (auto _ : state) {
        f.book->state.LookupNumber = numbers[i++ % numbers.size()];
        f.book->PhoneProcura();
        benchmark::DoNotOptimize(f.book->state.LookupName);
    }
    index.setRecheckInterval(std::chrono::milliseconds(200));
    if ((f.book->state.LookupName != u"-") != hits)
        state.SkipWithError("the last lookup gave the wrong kind of answer");
}

// A live call's lookup (findContact) with "Comparar DDD" off, as every installation has it by
// default, and on: then each call also splits the number and probes the area-code table.
void liveCallLookups(benchmark::State &state, int contacts, bool compareAreaCode)
{
    BookFixture &f = BookFixture::of(contacts);
    if (!f.ready)
        return state.SkipWithError("no phone book");
    DeskSettings desk;
    desk.compareAreaCode = compareAreaCode;
    f.book->followDeskSettings(&desk);
    f.book->findContact(f.hits.first()); // the area-code table is made once, not measured
    int i = 0;
    for (auto _ : state) {
        const QString &number = i % 2 ? f.hits[(i / 2) % f.hits.size()] : f.misses[(i / 2) % f.misses.size()];
        benchmark::DoNotOptimize(f.book->findContact(number));
        ++i;
    }
    f.book->followDeskSettings(nullptr);
}

const bool liveCallRegistered = [] {
    benchmark::RegisterBenchmark("BM_FindContact/100000/default", liveCallLookups, 100000, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_FindContact/100000/compareAreaCode", liveCallLookups, 100000, true)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

const bool indexedRegistered = [] {
    benchmark::RegisterBenchmark("BM_PhoneProcura_Indexed/100000/hit", indexedLookups, 100000, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PhoneProcura_Indexed/100000/miss", indexedLookups, 100000, false)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

void BM_ReadPhoneDat(benchmark::State &state)
{
    BookFixture &f = BookFixture::of(int(state.range(0)));
    std::vector<char> buffer;
    for (auto _ : state)
        benchmark::DoNotOptimize(checksumFile(f.book->phoneDatPath(), buffer));
    state.SetBytesProcessed(state.iterations() * QFileInfo(f.book->phoneDatPath()).size());
}
BENCHMARK(BM_ReadPhoneDat)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ListingOpen(benchmark::State &state)
{
    BookFixture &f = BookFixture::of(int(state.range(0)));
    for (auto _ : state) {
        PhoneListModel model;
        model.load(f.book->phoneDatPath());
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ListingOpen)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State &state)
{
    BookFixture &f = BookFixture::of(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.book->Pesquisar(QStringLiteral("oliveira"), QString()).records.size());
}
BENCHMARK(BM_Search)->Arg(100000)->Unit(benchmark::kMillisecond);

// The editor's search as the user types a name, one letter more each time, on names and
// phones already in memory: what each pause in the typing costs.
void BM_SearchWhileTyping(benchmark::State &state)
{
    BookFixture &f = BookFixture::of(int(state.range(0)));
    const QStringList typed = {QStringLiteral("o"), QStringLiteral("ol"), QStringLiteral("oli"),
        QStringLiteral("oliv"), QStringLiteral("olive")};
    f.book->Pesquisar(QStringLiteral("o"), QString(), PhoneSearch::EmptyBox::FindsNothing);
    int i = 0;
    for (auto _ : state) {
        const QString &nome = typed[i++ % typed.size()];
        benchmark::DoNotOptimize(
            f.book->Pesquisar(nome, QString(), PhoneSearch::EmptyBox::FindsNothing).records.size());
    }
}
BENCHMARK(BM_SearchWhileTyping)->Arg(100000)->Unit(benchmark::kMillisecond);

// The first search after the editor opens, which reads the names and phones of phone.dat.
void BM_SearchFirst(benchmark::State &state)
{
    BookFixture &f = BookFixture::of(int(state.range(0)));
    for (auto _ : state) {
        f.book->releaseSearch();
        benchmark::DoNotOptimize(
            f.book->Pesquisar(QStringLiteral("joao"), QString(), PhoneSearch::EmptyBox::FindsNothing)
                .records.size());
    }
}
BENCHMARK(BM_SearchFirst)->Arg(100000)->Unit(benchmark::kMillisecond);

// The index from index.tmp on disk to the first answer: a phone book opened on the folder and
// one number looked up, against a plain read of the same file.
void BM_IndexLoad(benchmark::State &state)
{
    BookFixture &f = BookFixture::of(int(state.range(0)));
    if (!f.ready)
        return state.SkipWithError("no phone book");
    int i = 0;
    for (auto _ : state) {
        // As the program starts: the table loads on a worker thread while the first call is
        // answered from the file.
        auto book = std::make_unique<PhoneBook>(f.dir.path());
        book->open();
        book->startIndex();
        const QString &name = book->lookupName(f.hits[i++ % f.hits.size()]);
        if (name == u"-")
            return state.SkipWithError("the first answer missed a stored number");
        benchmark::DoNotOptimize(name);
        state.PauseTiming();
        book.reset(); // waits for the worker
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IndexLoad)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadIndexTmp(benchmark::State &state)
{
    BookFixture &f = BookFixture::of(int(state.range(0)));
    std::vector<char> buffer;
    for (auto _ : state)
        benchmark::DoNotOptimize(checksumFile(f.book->indexPath(), buffer));
    state.SetBytesProcessed(state.iterations() * QFileInfo(f.book->indexPath()).size());
}
BENCHMARK(BM_ReadIndexTmp)->Arg(100000)->Unit(benchmark::kMillisecond);

// index.tmp rebuilt from phone.dat, against copying the first index-sized part of each
// phone.dat record into a new file that replaces the old one the same safe way.
void BM_GeraRef(benchmark::State &state)
{
    BookFixture &f = BookFixture::of(int(state.range(0)));
    for (auto _ : state)
        if (!f.book->GeraRef())
            return state.SkipWithError("GeraRef failed");
}
BENCHMARK(BM_GeraRef)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CopyPhoneDatToIndex(benchmark::State &state)
{
    BookFixture &f = BookFixture::of(int(state.range(0)));
    const QString target = f.dir.filePath(QStringLiteral("copy.tmp"));
    constexpr qsizetype BlockRecords = 1024;
    std::vector<char> in(BlockRecords * PhoneRecord::Size);
    std::vector<char> out(BlockRecords * IndexRecord::Size);
    for (auto _ : state) {
        QFile phones(f.book->phoneDatPath());
        QSaveFile copy(target);
        if (!phones.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly))
            return state.SkipWithError("cannot open the files");
        for (;;) {
            const qint64 got = phones.read(in.data(), qint64(in.size()));
            const qint64 records = got / PhoneRecord::Size;
            if (records <= 0)
                break;
            for (qint64 r = 0; r < records; ++r)
                std::memcpy(
                    out.data() + r * IndexRecord::Size, in.data() + r * PhoneRecord::Size, IndexRecord::Size);
            copy.write(out.data(), records * IndexRecord::Size);
        }
        if (!copy.commit())
            return state.SkipWithError("cannot write the copy");
    }
}
BENCHMARK(BM_CopyPhoneDatToIndex)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
