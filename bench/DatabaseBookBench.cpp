// The phone book on the database server: from the table to the first answer at start,
// beside BM_IndexLoad (index.tmp read back at start) of the same 100 000 contacts. As with
// phone.dat, the first start builds index.tmp and the next ones find it current.
#include "BookFixture.h"

#include "../tests/support/PostgresServer.h"
#include "phonedb/DatabasePhoneBookStore.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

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
        // As the program starts on a shared phone book: connect, read the ids, find index.tmp
        // current (the table's change counter has not moved) and answer from it while the
        // worker loads it.
        auto book
            = std::make_unique<PhoneBook>(appDir.path(), std::make_unique<DatabasePhoneBookStore>(db.params));
        book->open();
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

} // namespace
