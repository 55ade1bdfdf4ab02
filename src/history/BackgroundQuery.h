#pragma once

#include <QFutureWatcher>
#include <QObject>

#include <functional>
#include <memory>

// Runs a window's filtering or counting off its thread, one run at a time, and shows the
// result back on the object's thread. Asked again while a run is under way, it runs once more
// when that run ends and drops the out-of-date result: a burst of changes costs at most two
// runs, and nothing older than the latest request is ever shown.
class BackgroundQuery final : public QObject
{
    Q_OBJECT

public:
    // One run: `run` off the thread, then `show` on this object's thread.
    struct Job {
        std::function<void()> run;
        std::function<void()> show;
    };

    // A job whose run makes a result (default-constructible) that its show takes.
    template<typename Result> static Job job(std::function<Result()> run, std::function<void(Result)> show)
    {
        auto result = std::make_shared<Result>();
        return {[run = std::move(run), result] { *result = run(); },
            [show = std::move(show), result] { show(std::move(*result)); }};
    }

    // Runs work on Qt's global thread pool; watcher finishes, on its own thread, once it is done.
    static void runOnPool(QFutureWatcher<void> &watcher, std::function<void()> work);

    // next makes the job as things stand when a run starts (the calls, the controls).
    explicit BackgroundQuery(std::function<Job()> next, QObject *parent = nullptr);
    // Waits for a run under way; its result is not shown.
    ~BackgroundQuery() override;

    // Asks for a fresh result: a run starts now, or when the one under way ends.
    void start();
    // From start() until the latest result has been shown.
    bool isBusy() const { return m_running; }

signals:
    // The latest result has been shown.
    void shown();

private:
    void finished();

    std::function<Job()> m_next;
    Job m_job;
    QFutureWatcher<void> m_watcher;
    bool m_running = false;
    bool m_again = false; // asked again while the run under way was going
};
