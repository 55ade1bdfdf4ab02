// The phone book on the database server: from the table to the first answer at start,
// beside BM_IndexLoad (index.tmp read back at start) of the same 100 000 contacts. As with
// phone.dat, the first start builds index.tmp and the next ones find it current. And a change
// at one desk until another desk's lookup names it.
#include "BookFixture.h"

#include "../tests/support/PostgresServer.h"
#include "phonedb/DatabaseConnection.h"
#include "phonedb/DatabasePhoneBookStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

// BookFixture's contacts copied into a database of their own on a server for the run.
struct DatabaseBookFixture {
    DatabaseParams params;
    bool ready = false;

    explicit DatabaseBookFixture(BookFixture &f)
    {
        PostgresServer *server = PostgresServer::shared();
        if (!server)
            return;
        const QString database = server->createUniqueDatabase();
        if (database.isEmpty())
            return;
        params = {server->host(), server->port(), database, server->user(), server->password(),
            QStringLiteral("disable")};
        QFile phoneDat(f.book->phoneDatPath());
        if (!phoneDat.open(QIODevice::ReadOnly))
            return;
        DatabasePhoneBookStore store(params, false);
        ready = store.replace(phoneDat.readAll());
    }

    // A database of its own, for a benchmark that changes its rows.
    static DatabaseBookFixture &changing(int n)
    {
        static std::map<int, std::unique_ptr<DatabaseBookFixture>> fixtures;
        auto &f = fixtures[n];
        if (!f)
            f = std::make_unique<DatabaseBookFixture>(BookFixture::of(n));
        return *f;
    }

    static DatabaseBookFixture &of(int n)
    {
        static std::map<int, std::unique_ptr<DatabaseBookFixture>> fixtures;
        auto &f = fixtures[n];
        if (!f)
            f = std::make_unique<DatabaseBookFixture>(BookFixture::of(n));
        return *f;
    }
};

void BM_DatabaseIndexLoad(benchmark::State &state)
{
    BookFixture &f = BookFixture::of(int(state.range(0)));
    DatabaseBookFixture &db = DatabaseBookFixture::of(int(state.range(0)));
    if (!f.ready || !db.ready)
        return state.SkipWithError("no phone book on the server (is PostgreSQL installed?)");
    QTemporaryDir appDir;
    const auto start = [&] {
        return std::make_unique<PhoneBook>(
            appDir.path(), std::make_unique<DatabasePhoneBookStore>(db.params));
    };
    {
        // The run before, which left index.tmp (as BookFixture has it for phone.dat).
        auto book = start();
        book->open();
        book->GeraRef();
    }
    int i = 0;
    for (auto _ : state) {
        // As the program starts on a shared phone book: the last run's index.tmp answers while
        // the server is reached away from this thread and the worker checks and loads it.
        auto book
            = std::make_unique<PhoneBook>(appDir.path(), std::make_unique<DatabasePhoneBookStore>(db.params));
        book->openAtStart();
        book->startIndex();
        const QString &name = book->lookupName(f.hits[i++ % f.hits.size()]);
        if (name == u"-")
            return state.SkipWithError("the first answer missed a stored number");
        benchmark::DoNotOptimize(name);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DatabaseIndexLoad)->Arg(100000)->Unit(benchmark::kMillisecond);

// index.tmp rebuilt by a pass over the whole table (after another desk's change, or at a start
// after the table changed), beside BM_GeraRef from phone.dat.
void BM_DatabaseGeraRef(benchmark::State &state)
{
    DatabaseBookFixture &db = DatabaseBookFixture::of(int(state.range(0)));
    if (!db.ready)
        return state.SkipWithError("no phone book on the server (is PostgreSQL installed?)");
    QTemporaryDir appDir;
    PhoneBook book(appDir.path(), std::make_unique<DatabasePhoneBookStore>(db.params, false));
    book.open();
    for (auto _ : state)
        if (!book.GeraRef())
            return state.SkipWithError("GeraRef failed");
}
BENCHMARK(BM_DatabaseGeraRef)->Arg(100000)->Unit(benchmark::kMillisecond);

// Rows changed at one desk (batch contacts in one transaction, as a statement by hand or an
// editor's save would) until the lookup a call makes at another desk, which follows the
// notice, names the last of them with its new name. Counters: p50_ms and p99_ms of that time,
// and full_reloads, the whole reads of the table the watching desk made meanwhile.
void sharedBookChange(benchmark::State &state, int batch)
{
    const int n = int(state.range(0));
    DatabaseBookFixture &db = DatabaseBookFixture::changing(n);
    if (!db.ready)
        return state.SkipWithError("no phone book on the server (is PostgreSQL installed?)");
    QTemporaryDir appDir;
    PhoneBook desk(appDir.path(), std::make_unique<DatabasePhoneBookStore>(db.params));
    desk.open();
    desk.startIndex();
    desk.indexUpdater().finish();
    const QString name = DatabaseConnection::uniqueName(QStringLiteral("bench"));
    {
        QSqlDatabase other = DatabaseConnection::open(db.params, name);
        QSqlQuery q(other);
        // The ids by record, and a number each record of a batch's end answers for.
        std::vector<qint64> ids;
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT id FROM contacts ORDER BY id"));
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
        struct Target {
            int first; // the batch's first record
            qint64 id; // its last row
            QString number;
        };
        std::vector<Target> targets;
        for (int first = 1; first + batch <= int(ids.size()) && targets.size() < 200; first += n / 211) {
            const int last = first + batch - 1;
            QSqlQuery phone(other);
            phone.prepare(QStringLiteral("SELECT lfone1 FROM contacts WHERE id = ?"));
            phone.addBindValue(ids[size_t(last - 1)]);
            if (!phone.exec() || !phone.next())
                continue;
            const QString number = phone.value(0).toString();
            if (!number.isEmpty() && desk.findContact(number).record == last)
                targets.push_back({first, ids[size_t(last - 1)], number});
        }
        if (targets.empty())
            return state.SkipWithError("no record answers its own number");
        const int reloadsBefore = desk.indexUpdater().fullReloads();
        std::vector<double> times;
        int round = 0;
        // Names never given before, also across repetitions on the same table: a name left by
        // an earlier one would be found at once, and its changes would pile up unwaited.
        static int given = 0;
        for (auto _ : state) {
            const Target &t = targets[size_t(round) % targets.size()];
            const int tag = ++given;
            const QString renamed = QStringLiteral("MUDOU %1-%2").arg(tag).arg(t.id);
            QSqlQuery change(other);
            change.prepare(
                QStringLiteral("UPDATE contacts SET nome = 'MUDOU ' || ? || '-' || id "
                               "WHERE id IN (SELECT id FROM contacts ORDER BY id OFFSET ? LIMIT ?)"));
            change.addBindValue(tag);
            change.addBindValue(t.first - 1);
            change.addBindValue(batch);
            if (!change.exec())
                return state.SkipWithError(qPrintable(change.lastError().text()));
            QElapsedTimer clock;
            clock.start();
            while (desk.findContact(t.number).name != renamed) {
                if (clock.elapsed() > 30000)
                    return state.SkipWithError("the change never reached the other desk");
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            }
            state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
            ++round;
        }
        std::sort(times.begin(), times.end());
        const auto at = [&times](double p) {
            return times[std::min(times.size() - 1, size_t(p * double(times.size())))];
        };
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
        state.counters["full_reloads"] = desk.indexUpdater().fullReloads() - reloadsBefore;
    }
    DatabaseConnection::remove(name);
}

void BM_SharedBookChange(benchmark::State &state)
{
    sharedBookChange(state, 1);
}
BENCHMARK(BM_SharedBookChange)->Arg(100000)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SharedBookChangeBatch100(benchmark::State &state)
{
    sharedBookChange(state, 100);
}
BENCHMARK(BM_SharedBookChangeBatch100)
    ->Arg(100000)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
