// Pictures of the call history and statistics windows for the README, drawn offscreen over a
// demo folder of three months of generated daily logs (an office: busy mornings on weekdays,
// a quiet Saturday, eight lines). Usage: duvcid_history_screens <output folder> [demo folder]
#include "calllog/CallLogRecord.h"
#include "common/Clock.h"
#include "common/widgets/DialogPrompter.h"
#include "history/HistoryIndex.h"
#include "history/widgets/HistoryWindow.h"
#include "history/widgets/StatisticsWindow.h"
#include "printing/widgets/CurrentPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// A fixed today names the generated logs and sets both the index's and the clock's reference day.
// Together with the seeded generator, every run draws the same pictures.
const QDate Today(2026, 12, 11);

// Processes events for about 200 ms so pending layout and paints land before the window is
// grabbed.
bool save(QWidget *window, const QString &path)
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    return window->grab().save(path, "PNG");
}

void writeDemoLogs(const QString &dir)
{
    const QStringList names = {QStringLiteral("Padaria Central"), QStringLiteral("José Açaí"),
        QStringLiteral("Farmácia São João"), QStringLiteral("Oficina do Zé"),
        QStringLiteral("Maria Conceição"), QStringLiteral("Escritório Contábil Lima"),
        QStringLiteral("Transportes Irmãos Souza"), QStringLiteral("Dra. Ana Paula"),
        QStringLiteral("Mercado Bom Preço"), QStringLiteral("Gráfica Aurora")};
    // A fixed seed makes every run generate identical calls.
    QRandomGenerator rng(11);
    // Covers 92 days, with d=0 being Today itself and older days counting back.
    for (int d = 0; d < 92; ++d) {
        const QDate day = Today.addDays(-d);
        const int weekday = day.dayOfWeek();
        // dayOfWeek 7 (Sunday) gets 2 calls, 6 (Saturday) gets 25, and weekdays get 90..149.
        const int calls = weekday == 7 ? 2 : weekday == 6 ? 25 : 90 + int(rng.bounded(60));
        QList<std::pair<int, QByteArray>> lines;
        for (int c = 0; c < calls; ++c) {
            // Mornings are busier than afternoons; few calls before 8 or after 18.
            int hour = 8 + int(rng.bounded(4));
            // The default hour is 8..11. About 40% of calls move to 13..17, and then about 5% move
            // again to anywhere in 6..20.
            if (rng.bounded(100) < 40)
                hour = 13 + int(rng.bounded(5));
            if (rng.bounded(100) < 5)
                hour = 6 + int(rng.bounded(15));
            const int minute = int(rng.bounded(60));
            // who is 0..39, but only 0..9 have a name. For example, who=3 gives number "11333"
            // followed by 10000+3*37=10111. The other 30 values get a random number starting with
            // 119 and the name "-".
            const int who = int(rng.bounded(40));
            const bool known = who < names.size();
            const QString number = known ? QStringLiteral("11333%1").arg(10000 + who * 37)
                                         : QStringLiteral("119%1").arg(80000000 + int(rng.bounded(900000)));
            const int line = 1 + int(std::min<quint32>(rng.bounded(12), rng.bounded(12)) % 8);
            // About 70% of calls are "R" and 30% are "E".
            CallLogRecord r {rng.bounded(100) < 70 ? QStringLiteral("R") : QStringLiteral("E"),
                QString::number(line), QString(), QString(), number, QString(),
                QStringLiteral("%1:%2")
                    .arg(hour, 2, 10, QLatin1Char('0'))
                    .arg(minute, 2, 10, QLatin1Char('0')),
                QStringLiteral("--:--:--"), known ? names[who] : QStringLiteral("-")};
            // The date field is the two-digit day, a dash, and the first three characters of the
            // Portuguese short month name.
            r.date
                = QStringLiteral("%1-%2")
                      .arg(day.day(), 2, 10, QLatin1Char('0'))
                      .arg(QLocale(QLocale::Portuguese).monthName(day.month(), QLocale::ShortFormat).left(3));
            // The key is minutes since midnight, so 13:05 becomes 785. It lets the calls, drawn in
            // random order, be sorted by time.
            lines.append({hour * 60 + minute, r.toLine()});
        }
        std::sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QFile file(QDir(dir).filePath(QStringLiteral("log%1.idc").arg(day.toString(QStringLiteral("MMdd")))));
        // A day whose file cannot be opened is skipped, and the other days are still written.
        if (!file.open(QIODevice::WriteOnly))
            continue;
        for (const auto &l : lines)
            file.write(l.second);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Defaults to the offscreen platform so no display is needed, but keeps a platform the caller
    // already chose.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: duvcid_history_screens <output folder> [demo folder]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    QTemporaryDir temp;
    // A second argument keeps the generated logs in a lasting folder. Without it they live in the
    // temporary folder, which is removed at exit.
    const QString demo = argc == 3 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    QDir().mkpath(demo);
    writeDemoLogs(demo);

    HistoryIndex index;
    index.load(demo, Today);
    // The clock is fixed at 17:30 on Today, so the window's periods, such as the last 7 days,
    // count back from the day the logs end.
    FixedClock clock(QDateTime(Today, QTime(17, 30)));
    DialogPrompter prompter;
    CurrentPrinter printer(prompter);

    HistoryWindow history(index, clock, prompter, printer);
    // Sets the period and name filters by the widgets' object names before the window is shown, so
    // the first picture already shows the filtered list.
    auto *period = history.findChild<QComboBox *>(QStringLiteral("period"));
    period->setCurrentIndex(period->findData(int(HistoryFilter::Period::Last7Days)));
    history.findChild<QLineEdit *>(QStringLiteral("name"))->setText(QStringLiteral("farmacia"));
    history.show();
    history.waitUntilShown();
    bool ok = save(&history, out.filePath(QStringLiteral("history.png")));

    StatisticsWindow statistics(index, clock, prompter, printer);
    statistics.show();
    statistics.waitUntilShown();
    // Each tab is selected and then saved. ok is combined after each save, so every picture is
    // attempted even after one fails.
    statistics.setTab(StatisticsWindow::WeekdayHour);
    ok = save(&statistics, out.filePath(QStringLiteral("statistics.png"))) && ok;
    statistics.setTab(StatisticsWindow::PerDay);
    ok = save(&statistics, out.filePath(QStringLiteral("statistics-per-day.png"))) && ok;
    statistics.setTab(StatisticsWindow::Top);
    ok = save(&statistics, out.filePath(QStringLiteral("statistics-top.png"))) && ok;
    statistics.setTab(StatisticsWindow::PerLine);
    ok = save(&statistics, out.filePath(QStringLiteral("statistics-per-line.png"))) && ok;
    std::printf("%s\n", ok ? "ok" : "could not write the pictures");
    return ok ? 0 : 1;
}
