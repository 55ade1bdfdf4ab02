// The filtering of a window off its thread: a run held back on purpose shows what may happen
// while one is under way.
#include "history/BackgroundQuery.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <semaphore>
#include <thread>

namespace {

// Turns the event loop until the query has shown its latest result (at most 5 s).
void waitUntilShown(const BackgroundQuery &query)
{
    QElapsedTimer waited;
    waited.start();
    while (query.isBusy() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(BackgroundQuery, ChangesDuringARunCostOneMoreRunAndOnlyTheLatestIsShown)
{
    int controls = 1; // what the window's controls ask for
    std::atomic<int> runs = 0;
    std::binary_semaphore firstMayEnd(0);
    QList<int> shown;
    BackgroundQuery query([&] {
        const int asked = controls;
        return BackgroundQuery::job<int>(
            [&, asked] {
                if (runs++ == 0)
                    firstMayEnd.acquire();
                return asked * 10;
            },
            [&](int result) { shown.append(result); });
    });

    query.start();
    controls = 2;
    query.start();
    controls = 3;
    query.start();
    EXPECT_TRUE(query.isBusy());
    firstMayEnd.release();
    waitUntilShown(query);
    EXPECT_FALSE(query.isBusy());
    EXPECT_EQ(shown, QList<int> {30}); // the first run's 10 was out of date, 20 never ran
    EXPECT_EQ(runs, 2);

    controls = 4;
    query.start();
    waitUntilShown(query);
    EXPECT_EQ(shown, (QList<int> {30, 40}));
    EXPECT_EQ(runs, 3);
}

// A window closed while its filtering runs waits for it (the run may still read what it was
// given) and shows nothing after.
TEST(BackgroundQuery, GoingAwayWaitsForTheRunAndShowsNothing)
{
    std::atomic<bool> ended = false;
    bool shown = false;
    std::binary_semaphore mayEnd(0);
    std::thread releaser;
    {
        BackgroundQuery query([&] {
            return BackgroundQuery::Job {[&] {
                                             mayEnd.acquire();
                                             ended = true;
                                         },
                [&] { shown = true; }};
        });
        query.start();
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            mayEnd.release();
        });
    }
    EXPECT_TRUE(ended);
    releaser.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
}

} // namespace
