// A child process applies a day of requests to the callback list (marks, takes, messages, a
// call again, a move to the month's file, compactions) and is killed with SIGKILL before each
// write of the list's files in turn. Loaded again, the list must be the one of the requests
// the child finished, or of those and the one it was in: no item lost, none doubled in the list
// or the months' files, no change half taken.

#include "CallbackFixtures.h"

#include "callbacks/CallbackBook.h"
#include "common/Clock.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QDir>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace CallbackFixtures;

namespace {

const CallbackBook::Options Options {30, 6};
// Where the loads after the run stand: past the setting for what was closed on the first day.
const QDateTime CheckTime = at(1, 10, 0).addDays(40);

constexpr int ArchiveStep = 9;

QDateTime stepTime(int step)
{
    // Halfway through, a month passes, so that the first day's closed items move out.
    return step < 8 ? at(1, 10, step) : at(1, 10, step).addDays(35);
}

// The items the template starts with, by role.
struct Start {
    QString done, pending, taken, note;
};

Start makeStart(const QString &dir)
{
    FixedClock clock(at(1, 9, 0));
    CallbackBook book(dir, clock, Options);
    if (!book.load())
        return {};
    auto apply = [&](const QString &desk, const QByteArray &payload) {
        clock.advanceSecs(1);
        return book.apply(desk, payload).item.id;
    };
    Start s;
    s.done = apply(Ana, mark(Ana, "1133330001", 1));
    apply(Ana, done(Ana, s.done));
    s.pending = apply(Bia, mark(Bia, "1133330002", 2, QStringLiteral("cliente novo")));
    s.taken = apply(Bia, mark(Bia, "1133330003", 3));
    apply(Bia, take(Bia, s.taken));
    s.note = apply(Caio, message(Caio, {}, QStringLiteral("Reunião às 10h")));
    return s;
}

using Step = std::function<void(CallbackBook &book, const Start &s)>;

// The day, one step a request; what a step needs of an item made during the day it finds by
// the call's number.
QList<Step> day()
{
    auto byNumber = [](const CallbackBook &book, const QString &number) {
        for (const CallbackItem &item : book.items())
            if (item.call.number == number)
                return item.id;
        return QString();
    };
    QList<Step> steps = {
        [](CallbackBook &b, const Start &) { b.apply(Ana, mark(Ana, "1133330004", 4)); },
        [](CallbackBook &b, const Start &s) { b.apply(Caio, take(Caio, s.pending)); },
        [](CallbackBook &b, const Start &s) {
            b.apply(Bia, done(Bia, s.taken, CallbackItem::Result::WrongNumber));
        },
        [](CallbackBook &b, const Start &) {
            b.apply(Ana, message(Ana, Bia, QStringLiteral("Seu cliente ligou")));
        },
        [](CallbackBook &b, const Start &) { b.callArrived(QStringLiteral("1133330002"), stepTime(4)); },
        [](CallbackBook &b, const Start &s) { b.apply(Caio, giveBack(Caio, s.pending)); },
        [](CallbackBook &b, const Start &s) { b.apply(Ana, read(Ana, s.note)); },
        [](CallbackBook &b, const Start &) { b.apply(Bia, mark(Bia, "1133330005", 5)); },
        [](CallbackBook &b, const Start &) { b.archiveOld(); },
    };
    // Enough changes to one item for the file to be compacted twice.
    for (int i = 0; i < 6; ++i)
        steps.append([byNumber, i](CallbackBook &b, const Start &) {
            const QString id = byNumber(b, QStringLiteral("1133330005"));
            b.apply(Ana, i % 2 == 0 ? take(Ana, id) : giveBack(Ana, id));
        });
    steps.append([byNumber](CallbackBook &b, const Start &) {
        b.apply(Caio, done(Caio, byNumber(b, QStringLiteral("1133330004"))));
    });
    return steps;
}

// Runs the first `count` steps of the day on the list in dir; after each, calls done.
void runDay(const QString &dir, const Start &s, int count, const std::function<void()> &stepDone = {})
{
    const QList<Step> steps = day();
    FixedClock clock(stepTime(0));
    CallbackBook book(dir, clock, Options);
    if (!book.load())
        return;
    for (int i = 0; i < count && i < steps.size(); ++i) {
        clock.set(stepTime(i));
        steps[i](book, s);
        if (stepDone)
            stepDone();
    }
}

// What a list holds once loaded: its items, and every item of the months' files.
struct Kept {
    QList<CallbackItem> items;
    QList<QByteArray> archived; // sorted, so that order does not matter and doubles show
    friend bool operator==(const Kept &, const Kept &) = default;
};

Kept load(const QString &dir)
{
    Kept out;
    FixedClock clock(CheckTime);
    CallbackBook book(dir, clock, Options);
    if (!book.load())
        return out;
    out.items = book.items();
    for (const QString &name : QDir(dir).entryList({QStringLiteral("callbacks-*.txt")}, QDir::Files))
        for (const CallbackItem &item :
            CallbackFile::readArchive(QDir(dir).filePath(name)).value_or(QList<CallbackItem>()))
            out.archived.append(item.encode());
    std::sort(out.archived.begin(), out.archived.end());
    return out;
}

void copyDir(const QString &from, const QString &to)
{
    for (const QString &name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

// Runs the day in a child killed before its write number `killAt` (from 1). Returns the steps
// it finished, or -1 when the child could not be started.
int runAndKill(const QString &dir, const Start &s, qint64 killAt)
{
    int progress[2];
    if (::pipe(progress) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        ::close(progress[0]);
        qint64 writes = 0;
        CallbackFile::setFaultHook([&writes, killAt](CallbackFile::Step) {
            if (++writes == killAt)
                ::raise(SIGKILL);
        });
        runDay(dir, s, int(day().size()), [&progress] {
            const char one = 1;
            (void)!::write(progress[1], &one, 1);
        });
        ::_exit(0);
    }
    ::close(progress[1]);
    int finished = 0;
    char one = 0;
    while (::read(progress[0], &one, 1) == 1)
        ++finished;
    ::close(progress[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return finished;
}

TEST(CallbackKill, AKillBeforeAnyWriteLeavesTheListOfTheFinishedRequestsOrOneMore)
{
    TempAppDir start;
    const Start s = makeStart(start.path());
    ASSERT_FALSE(s.note.isEmpty());
    const int stepCount = int(day().size());

    // The list after each number of finished steps, and how many writes the whole day makes.
    QList<Kept> after;
    for (int count = 0; count <= stepCount; ++count) {
        TempAppDir dir;
        copyDir(start.path(), dir.path());
        runDay(dir.path(), s, count);
        after.append(load(dir.path()));
    }
    // The move to the month's file is the one step a load at CheckTime makes too.
    for (int count = 1; count <= stepCount; ++count)
        ASSERT_TRUE(count == ArchiveStep || !(after[count - 1] == after[count]))
            << "step " << count << " changes nothing";
    ASSERT_FALSE(after.constLast().archived.isEmpty()) << "nothing moved to a month's file";
    qint64 writes = 0;
    CallbackFile::setFaultHook([&writes](CallbackFile::Step) { ++writes; });
    {
        TempAppDir dir;
        copyDir(start.path(), dir.path());
        runDay(dir.path(), s, stepCount);
    }
    CallbackFile::setFaultHook({});
    ASSERT_GT(writes, 2 * stepCount);

    int endedAfterStep = 0;
    for (qint64 killAt = 1; killAt <= writes; ++killAt) {
        TempAppDir dir;
        copyDir(start.path(), dir.path());
        const int finished = runAndKill(dir.path(), s, killAt);
        ASSERT_GE(finished, 0);
        ASSERT_LT(finished, stepCount) << "killed at write " << killAt << " after the day ended";
        const Kept now = load(dir.path());
        const bool asFinished = now == after[finished];
        const bool withNext = now == after[finished + 1];
        EXPECT_TRUE(asFinished || withNext)
            << "killed at write " << killAt << " in step " << finished + 1 << ": " << now.items.size()
            << " items and " << now.archived.size() << " moved, neither the list after " << finished
            << " steps nor after " << finished + 1;
        endedAfterStep += withNext && !asFinished;
    }
    // Kills before the sync of a line fall after the line is written: those steps counted.
    EXPECT_GT(endedAfterStep, 0);
    RecordProperty("writes_killed", int(writes));
    RecordProperty("kills_that_kept_the_step", endedAfterStep);
}

} // namespace
