#pragma once

// What the benchmarks that run the office over a real broker share: an application for the
// event loop, spinning it until something happened, and the percentiles they report.
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <vector>

namespace EventLoopBench {

inline void needApplication()
{
    static int argc = 1;
    static char name[] = "duvcid_bench";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

template<typename Done> bool spinUntil(Done done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The value below which the share p (0 to 1) of the values lies, the nearest one taken.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

} // namespace EventLoopBench
