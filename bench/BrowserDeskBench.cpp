// The browser desk under load: 1 000 calls from the device simulator through the headless station
// and a real Mosquitto to the page in a real headless Chromium, each timed from its frame to its
// row in the page. The office and the browser are driven by bench/browser_desk.py (WebDriver
// through Debian's Selenium); this reads its figures into counters.
#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <vector>

namespace {

void BM_BrowserDesk(benchmark::State &state)
{
    const int calls = int(state.range(0));
    std::vector<double> p50, p99;
    double lost = 0;
    for (auto _ : state) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(DUVCID_SOURCE_DIR "/bench/browser_desk.py"), QStringLiteral("--build-dir"),
                QStringLiteral(DUVCID_BUILD_DIR), QStringLiteral("--calls"), QString::number(calls)});
        if (!run.waitForFinished(300000) || run.exitCode() != 0) {
            run.kill();
            run.waitForFinished(5000);
            state.SkipWithError(("the browser run failed: " + run.readAllStandardOutput()).constData());
            return;
        }
        const QJsonObject figures = QJsonDocument::fromJson(run.readAllStandardOutput().trimmed()).object();
        if (!figures.contains(QStringLiteral("p99_ms"))) {
            state.SkipWithError("the browser run gave no figures");
            return;
        }
        p50.push_back(figures.value(QStringLiteral("p50_ms")).toDouble());
        p99.push_back(figures.value(QStringLiteral("p99_ms")).toDouble());
        lost += figures.value(QStringLiteral("lost")).toDouble();
    }
    state.counters["p50_ms"] = p50.empty() ? 0 : p50.back();
    state.counters["p99_ms"] = p99.empty() ? 0 : p99.back();
    state.counters["lost"] = lost;
}

} // namespace

BENCHMARK(BM_BrowserDesk)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
