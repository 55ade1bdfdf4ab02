// The history and statistics windows offscreen over the small office fixture: the filters
// change the count shown, the exports' bytes, the printouts' text, the card asked for.
#include "common/Clock.h"
#include "history/HistoryIndex.h"
#include "history/HistoryPrintJob.h"
#include "history/OfficeLogs.h"
#include "history/StatsTableModel.h"
#include "history/widgets/BusyIndicator.h"
#include "history/widgets/HeatMapView.h"
#include "history/widgets/HistoryWindow.h"
#include "history/widgets/StatisticsWindow.h"
#include "printing/widgets/CurrentPrinter.h"
#include "printing/widgets/PdfText.h"
#include "support/PdfPrinter.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

const QByteArray Bom("\xEF\xBB\xBF");

struct Windows {
    OfficeLogs logs;
    HistoryIndex index;
    FixedClock clock {QDateTime(OfficeLogs::Today, QTime(18, 0))};
    ScriptedPrompter prompter;
    CurrentPrinter printer {prompter};
    QString pdf = logs.dir.file(QStringLiteral("out.pdf"));

    Windows()
    {
        index.load(logs.dir.path(), OfficeLogs::Today);
        prompter.onPrinter = [this](QPrinter &p) { printToPdf(p, pdf); };
    }
};

template<typename W> void choose(W *window, const char *comboName, int data)
{
    auto *combo = window->template findChild<QComboBox *>(QString::fromLatin1(comboName));
    ASSERT_NE(combo, nullptr) << comboName;
    combo->setCurrentIndex(combo->findData(data));
}

QString countShown(HistoryWindow &w)
{
    w.waitUntilShown();
    return w.findChild<QLabel *>(QStringLiteral("count"))->text();
}

TEST(HistoryWindow, EachFilterChangesTheCountShown)
{
    Windows h;
    HistoryWindow w(h.index, h.clock, h.prompter, h.printer);
    w.show();
    EXPECT_EQ(countShown(w), QStringLiteral("10 chamadas"));

    choose(&w, "period", int(HistoryFilter::Period::Today));
    EXPECT_EQ(countShown(w), QStringLiteral("3 chamadas"));
    choose(&w, "period", int(HistoryFilter::Period::Last7Days));
    EXPECT_EQ(countShown(w), QStringLiteral("10 chamadas"));
    w.findChild<QDateEdit *>(QStringLiteral("rangeFrom"))->setDate(QDate(2026, 12, 11));
    w.findChild<QDateEdit *>(QStringLiteral("rangeTo"))->setDate(QDate(2026, 12, 11));
    choose(&w, "period", int(HistoryFilter::Period::Range));
    EXPECT_EQ(countShown(w), QStringLiteral("3 chamadas"));
    choose(&w, "direction", int(HistoryFilter::Direction::Made));
    EXPECT_EQ(countShown(w), QStringLiteral("1 chamada"));
    choose(&w, "direction", int(HistoryFilter::Direction::Both));
    choose(&w, "line", 1);
    EXPECT_EQ(countShown(w), QStringLiteral("2 chamadas"));
    choose(&w, "period", int(HistoryFilter::Period::All));
    w.findChild<QLineEdit *>(QStringLiteral("name"))->setText(QStringLiteral("JOSÉ"));
    EXPECT_EQ(countShown(w), QStringLiteral("1 chamada")); // line 1: only today's
    choose(&w, "line", 0);
    EXPECT_EQ(countShown(w), QStringLiteral("2 chamadas"));
    w.findChild<QLineEdit *>(QStringLiteral("name"))->clear();
    w.findChild<QLineEdit *>(QStringLiteral("number"))->setText(QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(countShown(w), QStringLiteral("4 chamadas"));

    // What could not be read is said in the window.
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("skipped"))->text(),
        QStringLiteral(
            "Ignorados ao ler os arquivos de chamadas: 3 linha(s) danificada(s), 1 arquivo(s) que não "
            "puderam ser lidos, 1 chamada(s) de download já registrada(s)."));
}

TEST(HistoryWindow, ANewCallShowsAfterRefreshAndADoubleClickAsksForItsCard)
{
    Windows h;
    HistoryWindow w(h.index, h.clock, h.prompter, h.printer);
    w.show();
    w.waitUntilShown();
    h.index.add({"R", "7", "", "", "1188887777", "13-Dez", "17:55", "--:--:--", "Loja"}, OfficeLogs::Today);
    w.refresh();
    EXPECT_EQ(countShown(w), QStringLiteral("11 chamadas"));

    QSignalSpy asked(&w, &HistoryWindow::cardRequested);
    auto *view = w.findChild<QTableView *>(QStringLiteral("calls"));
    const QRect first = view->visualRect(w.model().index(0, HistoryTableModel::Name));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().first().toString(), QStringLiteral("1188887777")); // newest first
}

TEST(HistoryWindow, ExportsWhatIsShownAsCsvAndPrintsIt)
{
    Windows h;
    HistoryWindow w(h.index, h.clock, h.prompter, h.printer);
    w.findChild<QLineEdit *>(QStringLiteral("name"))->setText(QStringLiteral("acai"));
    w.waitUntilShown();
    const QString csv = h.logs.dir.file(QStringLiteral("historico.csv"));
    h.prompter.files.enqueue(csv);
    w.exportCsvAsked();
    EXPECT_EQ(h.logs.dir.read(QStringLiteral("historico.csv")),
        Bom
            + QByteArray("Data,Hora,Tipo,Linha,N\xc3\xbamero,Nome\r\n"
                         "13/12/2026,12:00,Recebida,1,(11) 4444-5555,JOSE ACAI\r\n"
                         "11/12/2026,09:30,Efetuada,2,(11) 4444-5555,Jos\xc3\xa9 A\xc3\xa7"
                         "a\xc3\xad\r\n"));
    EXPECT_TRUE(h.prompter.texts().last().startsWith(QStringLiteral("2 linhas exportadas para")));

    EXPECT_FALSE(w.exportCsv(h.logs.dir.file(QStringLiteral("no-such-folder/x.csv"))));
    EXPECT_TRUE(h.prompter.shown.last().text.startsWith(QStringLiteral("Não foi possível gravar o arquivo")));

    w.print();
    EXPECT_TRUE(w.isPrinting()); // goes on from the event loop
    QTRY_VERIFY_WITH_TIMEOUT(!w.isPrinting(), 10000);
    const QStringList pages = pdfPages(h.pdf);
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = textLines(pages[0]);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Histórico de chamadas - todo o histórico")));
    EXPECT_EQ(positionsOf(lines[3], {"13/12/2026", "12:00", "Recebida", "1", "(11) 4444-5555", "JOSE ACAI"})
                  .count(-1),
        0);
    EXPECT_TRUE(lines[4].contains(QStringLiteral("José Açaí")));
}

TEST(HistoryPrintJob, PrintsInBatchesWithTheHeadingOnEveryPage)
{
    TempAppDir dir;
    QByteArray bytes;
    for (int i = 0; i < 130; ++i) {
        bytes += CallLogRecord {"R", "1", "", "", QStringLiteral("1133330%1").arg(i, 3, 10, QLatin1Char('0')),
            "13-Dez",
            QStringLiteral("%1:%2")
                .arg(8 + i / 60, 2, 10, QLatin1Char('0'))
                .arg(i % 60, 2, 10, QLatin1Char('0')),
            "--:--:--", "-"}
                     .toLine();
    }
    dir.write(QStringLiteral("log1213.idc"), bytes);
    HistoryIndex index;
    index.load(dir.path(), OfficeLogs::Today);
    ScriptedPrompter prompter;
    CurrentPrinter printer(prompter);
    const QString pdf = dir.file(QStringLiteral("h.pdf"));
    prompter.onPrinter = [&](QPrinter &p) { printToPdf(p, pdf); };

    const HistoryCalls calls = index.calls();
    HistoryPrintJob job(
        printer, QStringLiteral("Histórico de chamadas - teste"), calls, HistoryFilter().apply(calls));
    QSignalSpy progress(&job, &HistoryPrintJob::progress);
    QSignalSpy finished(&job, &HistoryPrintJob::finished);
    ASSERT_EQ(job.start(), HistoryPrintout::Result::Printed);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    EXPECT_EQ(finished.first().first().value<HistoryPrintout::Result>(), HistoryPrintout::Result::Printed);
    EXPECT_EQ(progress.last().at(0).toInt(), 130);

    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3);
    const int rows[] = {56, 56, 18};
    for (int p = 0; p < 3; ++p) {
        const QStringList lines = textLines(pages[p]);
        ASSERT_EQ(lines.size(), 3 + rows[p]) << p;
        EXPECT_TRUE(lines[0].contains(QStringLiteral("Histórico de chamadas - teste")));
        EXPECT_TRUE(lines[1].contains(QStringLiteral("Número")));
    }
    EXPECT_TRUE(textLines(pages[0])[3].contains(QStringLiteral("10:09"))); // newest first
    EXPECT_TRUE(textLines(pages[2]).last().contains(QStringLiteral("08:00")));

    prompter.answers.enqueue(false); // the print dialog cancelled
    HistoryPrintJob cancelled(printer, QString(), calls, {});
    EXPECT_EQ(cancelled.start(), HistoryPrintout::Result::Cancelled);
}

TEST(StatisticsWindow, PeriodAndLinesChangeTheCountsAndEachTableExports)
{
    Windows h;
    StatisticsWindow w(h.index, h.clock, h.prompter, h.printer);
    w.show();
    w.waitUntilShown();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("summary"))->text(),
        QStringLiteral("10 chamadas: 8 recebidas, 2 efetuadas")); // this month
    auto *lines = w.findChild<QLineEdit *>(QStringLiteral("lines"));
    lines->setText(QStringLiteral("2-3"));
    emit lines->editingFinished();
    w.waitUntilShown();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("summary"))->text(),
        QStringLiteral("5 chamadas: 3 recebidas, 2 efetuadas"));
    choose(&w, "period", int(HistoryFilter::Period::Today));
    w.waitUntilShown();
    EXPECT_EQ(w.stats().total.total(), 1);

    lines->clear();
    emit lines->editingFinished();
    choose(&w, "period", int(HistoryFilter::Period::All));
    w.waitUntilShown();
    w.setTab(StatisticsWindow::PerLine);
    const QString csv = h.logs.dir.file(QStringLiteral("linhas.csv"));
    ASSERT_TRUE(w.exportCsv(csv));
    EXPECT_EQ(h.logs.dir.read(QStringLiteral("linhas.csv")),
        Bom + "Linha,Recebidas,Efetuadas,Total\r\n1,4,0,4\r\n2,2,1,3\r\n3,1,1,2\r\n5,1,0,1\r\n");
    // The table under the chart is the one exported.
    auto *table = w.findChild<QTableView *>(QStringLiteral("table2"));
    EXPECT_EQ(table->model()->rowCount(), 4);

    // The heat map shows received or made, and its table follows.
    w.setTab(StatisticsWindow::WeekdayHour);
    EXPECT_EQ(w.table(StatisticsWindow::WeekdayHour).rows[6][9], QStringLiteral("2")); // Sunday 8h
    choose(&w, "heatShow", int(HeatMapView::Show::Made));
    EXPECT_EQ(w.table(StatisticsWindow::WeekdayHour).rows[4][10], QStringLiteral("1")); // Friday 9h
    EXPECT_EQ(w.findChild<HeatMapView *>()->value(4, 9), 1);

    const QString png = h.logs.dir.file(QStringLiteral("mapa.png"));
    ASSERT_TRUE(w.exportPng(png));
    const QImage image(png);
    EXPECT_GE(image.width(), 400);
    EXPECT_GE(image.height(), 150);
}

TEST(StatisticsWindow, PrintsEveryTableWithItsChart)
{
    Windows h;
    StatisticsWindow w(h.index, h.clock, h.prompter, h.printer);
    choose(&w, "period", int(HistoryFilter::Period::All));
    w.show();
    w.waitUntilShown();
    w.print();
    const QStringList pages = pdfPages(h.pdf);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Chamadas por dia")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("12/12/2026")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Domingo")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Chamadas por linha")));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("Padaria Central")));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("(11) 3333-4444")));
}

TEST(BusyIndicator, ShowsOnlyWhenWorkLastsOverHalfASecond)
{
    BusyIndicator busy;
    busy.start();
    EXPECT_FALSE(busy.isVisible());
    busy.stop();
    QTest::qWait(BusyIndicator::DelayMillis + 100);
    EXPECT_FALSE(busy.isVisible()); // stopped in time: never shown
    busy.start();
    QTRY_VERIFY_WITH_TIMEOUT(busy.isVisible(), 5000);
    busy.stop();
    EXPECT_FALSE(busy.isVisible());
}

} // namespace
