// Opening a call-log file into the call list against the bare reading and splitting of the
// same file. Both read a 1M-record .idc written once into a temporary folder.
#include "calllog/CallListModel.h"
#include "calllog/CallLogLoader.h"
#include "calllog/CallLogRecord.h"
#include "common/Prompter.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneRecord.h"
#include "settings/LiveSettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

constexpr int Contacts = 10000;

class SilentPrompter final : public Prompter
{
public:
    void message(const QString &, Icon) override { }
    void notify(const QString &, Icon) override { }
    bool askOkCancel(const QString &, Icon) override { return true; }
    bool askYesNo(const QString &, Icon) override { return true; }
    std::optional<QString> input(const QString &, const QString &) override { return QString(); }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    bool choosePrinter(QPrinter &) override { return false; }
};

// Phone of contact i: 10-digit numbers, so every other call of the file is found.
QString contactPhone(int i)
{
    return QStringLiteral("11%1").arg(30000000 + i * 7, 8, 10, QLatin1Char('0'));
}

// The file, written once per run: calls alternate between numbers of the phone book and
// numbers that are not in it.
struct CallLogFixture {
    QTemporaryDir dir;
    QString path;
    int records = 0;

    void make(int count)
    {
        if (records == count)
            return;
        path = dir.filePath(QStringLiteral("calls.idc"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QRandomGenerator rng(42);
        QByteArray chunk;
        for (int i = 0; i < count; ++i) {
            const QString number = i % 2 ? contactPhone(int(rng.bounded(Contacts)))
                                         : QString::number(2100000000 + rng.bounded(90000000));
            const int minute = int(rng.bounded(1440));
            chunk += CallLogRecord {i % 3 ? QStringLiteral("R") : QStringLiteral("E"),
                QString::number(rng.bounded(40) + 1), QStringLiteral("ND"), QStringLiteral("ND"), number,
                QStringLiteral("%1-Dez").arg(rng.bounded(31) + 1, 2, 10, QLatin1Char('0')),
                QStringLiteral("%1:%2")
                    .arg(minute / 60, 2, 10, QLatin1Char('0'))
                    .arg(minute % 60, 2, 10, QLatin1Char('0')),
                QStringLiteral("00:%1:%2")
                    .arg(rng.bounded(60), 2, 10, QLatin1Char('0'))
                    .arg(rng.bounded(60), 2, 10, QLatin1Char('0')),
                QStringLiteral("-")}
                         .toLine();
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
        records = count;
    }
};

CallLogFixture &callLog(int count)
{
    static CallLogFixture fixture;
    fixture.make(count);
    return fixture;
}

// The phone book of the program with Contacts contacts, its index.tmp built once per run;
// the call log is opened with its own lookup, as the program does.
PhoneBook &phoneBook()
{
    static QTemporaryDir dir;
    static PhoneBook book(dir.path());
    static const bool built = [] {
        {
            QFile phones(dir.filePath(QStringLiteral("phone.dat")));
            phones.open(QIODevice::WriteOnly);
            for (int i = 1; i <= Contacts; ++i) {
                PhoneRecord r;
                r[PhoneRecord::Nome] = QStringLiteral("Contato %1").arg(i);
                r[PhoneRecord::LFone1] = contactPhone(i);
                phones.write(r.toBytes());
            }
        }
        book.open();
        return book.GeraRef();
    }();
    Q_UNUSED(built);
    return book;
}

void openInto(const QString &path, const NameLookup &lookup, benchmark::State &state)
{
    // The loader's batch timer wants an application object.
    static int argc = 1;
    static char name[] = "duvcid_bench";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    CallListModel model;
    CallLogState logState;
    LiveSettings settings;
    SilentPrompter prompter;
    CallLogLoader loader(model, logState, settings, prompter, lookup, QString());
    loader.open(path);
    loader.finish();
    if (model.rowCount() != state.range(0))
        state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(model.text(model.rowCount() - 1, CallListModel::Nome));
}

} // namespace

static void BM_SplitCallLog(benchmark::State &state)
{
    const CallLogFixture &f = callLog(int(state.range(0)));
    for (auto _ : state) {
        QFile file(f.path);
        file.open(QIODevice::ReadOnly);
        const QList<QByteArray> lines = file.readAll().split('\n');
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplitCallLog)->Arg(1000000)->Unit(benchmark::kMillisecond);

static void BM_OpenCallLog(benchmark::State &state)
{
    const CallLogFixture &f = callLog(int(state.range(0)));
    const NameLookup lookup = phoneBook().nameLookup();
    for (auto _ : state)
        openInto(f.path, lookup, state);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenCallLog)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A header click on "Nome" with a million rows in the list: each click reverses the order.
static void BM_SortCallList(benchmark::State &state)
{
    const CallLogFixture &f = callLog(int(state.range(0)));
    CallListModel model;
    CallLogState logState;
    LiveSettings settings;
    SilentPrompter prompter;
    CallLogLoader loader(model, logState, settings, prompter, phoneBook().nameLookup(), QString());
    loader.open(f.path);
    loader.finish();
    for (auto _ : state)
        model.ListView1_ColumnClick(CallListModel::Nome);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortCallList)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Live calls inserted at the top of the list, one Report each, as a busy day brings them.
static void BM_ReportCallList(benchmark::State &state)
{
    const CallLogRecord call {QStringLiteral("R"), QStringLiteral("11"), QString(), QString(),
        QStringLiteral("1133334444"), QStringLiteral("05-Dez"), QStringLiteral("14:07"),
        QStringLiteral("--:--:--"), QStringLiteral("-")};
    for (auto _ : state) {
        CallListModel model;
        for (int i = 0; i < state.range(0); ++i)
            model.Report(call);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReportCallList)->Arg(100000)->Unit(benchmark::kMillisecond);
