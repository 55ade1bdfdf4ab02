// Opening a call-log file into the call list against the bare reading and splitting of the
// same file: a daily log of a million live calls, half of them from the phone book.
#include "CallLogFixture.h"

#include "calllog/CallListModel.h"
#include "calllog/CallLogLoader.h"
#include "calllog/CallLogRecord.h"
#include "common/Prompter.h"
#include "phonebook/PhoneBook.h"
#include "settings/LiveSettings.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstring>
#include <vector>

namespace {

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

PhoneBook &phoneBook()
{
    return *BookFixture::of(CallLogFixture::Contacts).book;
}

void openInto(const QString &path, const NameLookup &lookup, benchmark::State &state)
{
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

// The lines of a call-log block and their nine fields as views: line ends and separators
// found with memchr, the quotes around a field stripped. Returns where the last whole line
// ends; a checksum of the fields' sizes and first bytes goes to sum.
qsizetype splitLines(const char *data, qsizetype size, quint64 &sum, qint64 &lines)
{
    const char *const end = data + size;
    const char *at = data;
    for (;;) {
        const char *eol = static_cast<const char *>(std::memchr(at, '\n', std::size_t(end - at)));
        if (!eol)
            break;
        const char *lineEnd = eol > at && eol[-1] == '\r' ? eol - 1 : eol;
        const char *f = at;
        for (int k = 0; k < 9 && f <= lineEnd; ++k) {
            const char *fieldEnd;
            const char *next;
            if (f < lineEnd && *f == '"') {
                ++f;
                const void *quote = std::memchr(f, '"', std::size_t(lineEnd - f));
                fieldEnd = quote ? static_cast<const char *>(quote) : lineEnd;
                next = fieldEnd + (quote ? 2 : 1);
            } else {
                const void *comma = std::memchr(f, ',', std::size_t(lineEnd - f));
                fieldEnd = comma ? static_cast<const char *>(comma) : lineEnd;
                next = fieldEnd + 1;
            }
            const QByteArrayView field(f, fieldEnd - f);
            sum += quint64(field.size()) + (field.isEmpty() ? 0 : static_cast<unsigned char>(field.front()));
            f = next;
        }
        ++lines;
        at = eol + 1;
    }
    return at - data;
}

} // namespace

static void BM_SplitCallLog(benchmark::State &state)
{
    const QString path = CallLogFixture::path(int(state.range(0)));
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return state.SkipWithError("no call log");
        quint64 sum = 0;
        qint64 lines = 0;
        qsizetype kept = 0; // a line cut by the block's end, moved to the front
        for (;;) {
            const qint64 got = file.read(buffer.data() + kept, qint64(buffer.size()) - kept);
            if (got <= 0)
                break;
            const qsizetype size = kept + qsizetype(got);
            const qsizetype used = splitLines(buffer.data(), size, sum, lines);
            kept = size - used;
            std::memmove(buffer.data(), buffer.data() + used, std::size_t(kept));
        }
        benchmark::DoNotOptimize(sum);
        if (lines != state.range(0))
            return state.SkipWithError("wrong line count");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplitCallLog)->Arg(1000000)->Unit(benchmark::kMillisecond);

static void BM_OpenCallLog(benchmark::State &state)
{
    const QString path = CallLogFixture::path(int(state.range(0)));
    const NameLookup lookup = phoneBook().nameLookup();
    for (auto _ : state)
        openInto(path, lookup, state);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenCallLog)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A header click on "Nome" with a million rows in the list: each click reverses the order.
static void BM_SortCallList(benchmark::State &state)
{
    const QString path = CallLogFixture::path(int(state.range(0)));
    CallListModel model;
    CallLogState logState;
    LiveSettings settings;
    SilentPrompter prompter;
    CallLogLoader loader(model, logState, settings, prompter, phoneBook().nameLookup(), QString());
    loader.open(path);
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
