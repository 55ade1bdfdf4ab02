#include "common/Cp1252.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneListModel.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// A phone book of n contacts in a temporary program directory, its index built, and a set
// of numbers to look up: half of them stored somewhere in the book, half unknown.
struct BookFixture {
    QTemporaryDir dir;
    std::unique_ptr<PhoneBook> book;
    QStringList numbers;

    explicit BookFixture(int n)
    {
        QRandomGenerator rng(42);
        QByteArray bytes;
        bytes.reserve(qsizetype(n) * PhoneRecord::Size);
        QStringList stored;
        const QStringList surnames = {"SILVA", "SOUZA", "COSTA", "SANTOS", "OLIVEIRA", "PEREIRA", "LIMA"};
        for (int i = 0; i < n; ++i) {
            PhoneRecord r;
            r[PhoneRecord::Nome] = QStringLiteral("CLIENTE %1 %2").arg(i).arg(surnames[i % surnames.size()]);
            r[PhoneRecord::Endereco] = QStringLiteral("Rua das Flores, %1").arg(i % 900);
            r[PhoneRecord::Cidade] = QStringLiteral("São Paulo");
            r[PhoneRecord::Uf] = QStringLiteral("SP");
            const int phones = 1 + int(rng.bounded(3));
            for (int k = 0; k < phones; ++k) {
                const QString phone = QString::number(1100000000LL + rng.bounded(899999999));
                r.fields[PhoneRecord::LFone1 + k] = phone;
                if (rng.bounded(100) == 0)
                    stored.append(phone);
            }
            bytes += r.toBytes();
        }
        QFile f(dir.filePath("phone.dat"));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        book = std::make_unique<PhoneBook>(dir.path());
        book->open();
        book->GeraRef();
        for (int i = 0; i < 32; ++i) {
            numbers.append(stored[int(rng.bounded(stored.size()))]);
            numbers.append(QStringLiteral("21%1").arg(rng.bounded(10000000, 99999999)));
        }
    }
};

BookFixture &fixture(int n)
{
    static std::map<int, std::unique_ptr<BookFixture>> fixtures;
    auto &f = fixtures[n];
    if (!f)
        f = std::make_unique<BookFixture>(n);
    return *f;
}

// The lookup as the program always did it: index.tmp read record by record from the start,
// each stored 15-character tail searched for in "number + 11 spaces", first match wins.
QString scanLookup(const QString &indexPath, const QString &number, int recordCount)
{
    QFile index(indexPath);
    index.open(QIODevice::ReadOnly);
    const QString key = number + QString(11, u' ');
    for (int r = 1; r <= recordCount; ++r) {
        index.seek(qint64(r - 1) * 154);
        QByteArray rec = index.read(154);
        rec.append(QByteArray(154 - rec.size(), ' '));
        for (int k = 0; k < 6; ++k)
            if (key.contains(Cp1252::decode(QByteArrayView(rec).sliced(k * 15, 15)))) {
                const QString name = Cp1252::decode(QByteArrayView(rec).sliced(90, 60)).trimmed();
                return name.isEmpty() ? QStringLiteral("-") : name;
            }
    }
    return QStringLiteral("-");
}

void BM_PhoneProcura_Scan(benchmark::State &state)
{
    BookFixture &f = fixture(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        const QString &number = f.numbers[i++ % f.numbers.size()];
        benchmark::DoNotOptimize(scanLookup(f.book->indexPath(), number, f.book->state.RecordCount));
    }
}
BENCHMARK(BM_PhoneProcura_Scan)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PhoneProcura_Indexed(benchmark::State &state)
{
    BookFixture &f = fixture(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        f.book->state.LookupNumber = f.numbers[i++ % f.numbers.size()];
        f.book->PhoneProcura();
        benchmark::DoNotOptimize(f.book->state.LookupName);
    }
}
BENCHMARK(BM_PhoneProcura_Indexed)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ReadPhoneDat(benchmark::State &state)
{
    BookFixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        QFile file(f.book->phoneDatPath());
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        QList<PhoneRecord> records;
        records.reserve(bytes.size() / PhoneRecord::Size);
        for (qsizetype at = 0; at + PhoneRecord::Size <= bytes.size(); at += PhoneRecord::Size)
            records.append(
                PhoneRecord::fromBytes(QByteArray::fromRawData(bytes.constData() + at, PhoneRecord::Size)));
        benchmark::DoNotOptimize(records.size());
    }
}
BENCHMARK(BM_ReadPhoneDat)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ListingOpen(benchmark::State &state)
{
    BookFixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        PhoneListModel model;
        model.load(f.book->phoneDatPath());
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ListingOpen)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State &state)
{
    BookFixture &f = fixture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.book->Pesquisar(QStringLiteral("oliveira"), QString()).records.size());
}
BENCHMARK(BM_Search)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
