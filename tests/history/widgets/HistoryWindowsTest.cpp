// The history and statistics windows offscreen over the small office fixture: the filters
// change the count shown, the exports' bytes, the printouts' text, the card asked for.
#include "common/Clock.h"
#include "common/PhoneFormat.h"
#include "device/DownloadFile.h"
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
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <semaphore>

namespace {

// The UTF-8 byte order mark that every CSV export starts with.
const QByteArray Bom("\xEF\xBB\xBF");

// One set of the objects the windows need. The clock is fixed at 18:00 on OfficeLogs::Today, and
// the printer asks its questions through the scripted prompter. pdf depends on logs, so logs must
// stay declared before it.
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
        // When a print is asked for, the printer is pointed at out.pdf, so the pages can be read
        // back with pdfPages.
        prompter.onPrinter = [this](QPrinter &p) { printToPdf(p, pdf); };
    }
};

// Picks the combo entry whose item data equals data. The template keyword is needed because
// findChild is a member template called on a dependent type. A failed ASSERT here leaves only this
// helper, not the calling test, though the failure is still recorded.
template<typename W> void choose(W *window, const char *comboName, int data)
{
    auto *combo = window->template findChild<QComboBox *>(QString::fromLatin1(comboName));
    ASSERT_NE(combo, nullptr) << comboName;
    combo->setCurrentIndex(combo->findData(data));
}

QString countShown(HistoryWindow &w)
{
    // Waits for the window to finish showing its current filter, so the label is not read from an
    // earlier state.
    w.waitUntilShown();
    return w.findChild<QLabel *>(QStringLiteral("count"))->text();
}

TEST(HistoryWindow, EachFilterChangesTheCountShown)
{
    Windows h;
    HistoryWindow w(h.index, h.clock, h.prompter, h.printer);
    w.show();
    // All ten fixture calls are shown at first.
    EXPECT_EQ(countShown(w), QStringLiteral("10 chamadas"));

    choose(&w, "period", int(HistoryFilter::Period::Today));
    EXPECT_EQ(countShown(w), QStringLiteral("3 chamadas"));
    choose(&w, "period", int(HistoryFilter::Period::Last7Days));
    EXPECT_EQ(countShown(w), QStringLiteral("10 chamadas"));
    // The range dates are set before Range is chosen, so the Range choice takes them at once: the
    // 11th alone gives calls 1, 2 and 3.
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
    // Item data 0 selects every line again.
    choose(&w, "line", 0);
    EXPECT_EQ(countShown(w), QStringLiteral("2 chamadas"));
    w.findChild<QLineEdit *>(QStringLiteral("name"))->clear();
    // Only the digits 1133334444 count, which also match inside 551133334444: calls 1, 3, 5 and 7.
    w.findChild<QLineEdit *>(QStringLiteral("number"))->setText(QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(countShown(w), QStringLiteral("4 chamadas"));

    // What could not be read is said in the window.
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("skipped"))->text(),
        QStringLiteral(
            "Ignorados ao ler os arquivos de chamadas: 3 linha(s) danificada(s), 1 arquivo(s) que não "
            "puderam ser lidos, 1 chamada(s) de download já registrada(s)."));
}

// Both windows opened while the start's load is held back: they say the history is loading,
// show nothing of it, and fill in by themselves once it is in (a control changed meanwhile
// counts).
TEST(HistoryWindows, SayTheHistoryIsLoadingAndFillInAfter)
{
    OfficeLogs logs;
    HistoryIndex index;
    // Starts at zero, so the worker blocks in the hook below until release().
    std::binary_semaphore mayRead(0);
    // The hook runs before the worker reads, holding the load back while the windows open.
    index.setBeforeWorkerReads([&] { mayRead.acquire(); });
    index.startLoad(logs.dir.path(), OfficeLogs::Today);
    FixedClock clock {QDateTime(OfficeLogs::Today, QTime(18, 0))};
    ScriptedPrompter prompter;
    CurrentPrinter printer {prompter};
    HistoryWindow history(index, clock, prompter, printer);
    StatisticsWindow statistics(index, clock, prompter, printer);
    history.show();
    statistics.show();
    // Chosen while loading, this filter must still apply once the calls arrive.
    choose(&history, "direction", int(HistoryFilter::Direction::Made));
    // Lets both windows handle what is pending while the load is still blocked.
    QCoreApplication::processEvents();
    for (HistoryWindowBase *w :
        {static_cast<HistoryWindowBase *>(&history), static_cast<HistoryWindowBase *>(&statistics)}) {
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("skipped"))->text(),
            QStringLiteral("Carregando o histórico…"));
        EXPECT_TRUE(w->isWorking());
        EXPECT_TRUE(w->findChild<BusyIndicator *>()->isWorking());
    }
    EXPECT_EQ(history.model().rowCount(), 0);
    EXPECT_TRUE(history.findChild<QLabel *>(QStringLiteral("count"))->text().isEmpty());

    // Frees the worker. The Made filter chosen earlier leaves calls 2 and 6.
    mayRead.release();
    EXPECT_EQ(countShown(history), QStringLiteral("2 chamadas"));
    statistics.waitUntilShown();
    // The statistics default to this month, which holds all ten calls.
    EXPECT_EQ(statistics.findChild<QLabel *>(QStringLiteral("summary"))->text(),
        QStringLiteral("10 chamadas: 8 recebidas, 2 efetuadas"));
    EXPECT_TRUE(history.findChild<QLabel *>(QStringLiteral("skipped"))
                    ->text()
                    .startsWith(QStringLiteral("Ignorados")));
    EXPECT_FALSE(history.findChild<BusyIndicator *>()->isWorking());
}

TEST(HistoryWindow, ANewCallShowsAfterRefreshAndADoubleClickAsksForItsCard)
{
    Windows h;
    HistoryWindow w(h.index, h.clock, h.prompter, h.printer);
    w.show();
    w.waitUntilShown();
    // At 17:55 on the 13th, this is later than every fixture call, so it becomes the first row.
    h.index.add({"R", "7", "", "", "1188887777", "13-Dez", "17:55", "--:--:--", "Loja"}, OfficeLogs::Today);
    w.refresh();
    EXPECT_EQ(countShown(w), QStringLiteral("11 chamadas"));

    QSignalSpy asked(&w, &HistoryWindow::cardRequested);
    auto *view = w.findChild<QTableView *>(QStringLiteral("calls"));
    const QRect first = view->visualRect(w.model().index(0, HistoryTableModel::Name));
    // A single click comes first, and the spy must still end with one request, so the click alone
    // asks for nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(asked.size(), 1);
    // The signal's first argument is the number of the double-clicked row.
    EXPECT_EQ(asked.first().first().toString(), QStringLiteral("1188887777")); // newest first
}

// A memory download written while the window is open shows without a restart or a click;
// a daily log changed by something else than this program is read again by "Atualizar".
TEST(HistoryWindow, FollowsTheProgramFolder)
{
    Windows h;
    HistoryWindow w(h.index, h.clock, h.prompter, h.printer);
    w.show();
    EXPECT_EQ(countShown(w), QStringLiteral("10 chamadas"));

    DownloadFile download;
    ASSERT_TRUE(download.begin(h.logs.dir.path(), QStringLiteral("13121750.idc")));
    // Only the 17:40 call is new; the next one repeats log1213.idc's 08:00 call, so the count
    // rises by one, to 11.
    download.append({"R", "4", "ND", "ND", "1166667777", "13-Dez", "17:40", "00:00:20", "-"});
    download.append(
        {"R", "1", "ND", "ND", "1133334444", "13-Dez", "08:00", "00:01:10", "-"}); // logged already
    ASSERT_TRUE(download.finish());
    // No click: the window sees the file come (QTRY_* would fail only in QtTest's own log).
    auto *count = w.findChild<QLabel *>(QStringLiteral("count"));
    QElapsedTimer waited;
    waited.start();
    // Polls for up to five seconds, waking every 20 ms.
    while (count->text() != QStringLiteral("11 chamadas") && waited.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_EQ(count->text(), QStringLiteral("11 chamadas"));
    // Row 0 is the newest call, the 17:40 one.
    EXPECT_EQ(w.model().callAt(0).number, QStringLiteral("1166667777"));

    // The 16:00 call is appended straight to the file, outside the index.
    h.logs.dir.write(QStringLiteral("log1211.idc"),
        h.logs.dir.read(QStringLiteral("log1211.idc"))
            + CallLogRecord {"R", "3", "", "", "1122223333", "11-Dez", "16:00", "--:--:--", "Oficina"}
                  .toLine());
    QPushButton *refresh = nullptr;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Atualizar"))
            refresh = b;
    ASSERT_NE(refresh, nullptr);
    // The "Atualizar" button is found by its text and clicked, which reads the changed log: 12
    // calls.
    refresh->click();
    EXPECT_EQ(countShown(w), QStringLiteral("12 chamadas"));

    // A download made while no history window was open shows in the next one.
    h.logs.dir.write(QStringLiteral("13121755.idc"),
        CallLogRecord {"R", "6", "ND", "ND", "1188889999", "13-Dez", "17:50", "00:00:20", "-"}.toLine());
    // A window opened after the file was written shows its call too: 13.
    HistoryWindow next(h.index, h.clock, h.prompter, h.printer);
    EXPECT_EQ(countShown(next), QStringLiteral("13 chamadas"));
}

// "Últimos 7 dias" and the other fixed periods show their own days, greyed; a range keeps the
// days picked for it.
TEST(HistoryWindow, ThePeriodShowsItsDays)
{
    Windows h;
    HistoryWindow w(h.index, h.clock, h.prompter, h.printer);
    auto *from = w.findChild<QDateEdit *>(QStringLiteral("rangeFrom"));
    auto *to = w.findChild<QDateEdit *>(QStringLiteral("rangeTo"));
    struct Case {
        HistoryFilter::Period period;
        QString from, to;
    };
    // With the clock at 13 December 2026, Last7Days runs from the 7th to the 13th, ThisMonth from
    // the 1st, and All shows a dash in both fields.
    const Case cases[] = {
        {HistoryFilter::Period::Last7Days, QStringLiteral("07/12/2026"), QStringLiteral("13/12/2026")},
        {HistoryFilter::Period::Today, QStringLiteral("13/12/2026"), QStringLiteral("13/12/2026")},
        {HistoryFilter::Period::ThisMonth, QStringLiteral("01/12/2026"), QStringLiteral("13/12/2026")},
        {HistoryFilter::Period::All, QStringLiteral("—"), QStringLiteral("—")},
    };
    for (const Case &c : cases) {
        choose(&w, "period", int(c.period));
        EXPECT_EQ(from->text(), c.from) << int(c.period);
        EXPECT_EQ(to->text(), c.to) << int(c.period);
        // Fixed periods leave the date fields read-only.
        EXPECT_FALSE(from->isEnabled());
    }
    choose(&w, "period", int(HistoryFilter::Period::Range));
    EXPECT_TRUE(from->isEnabled());
    // The days picked for Range are kept through a switch to another period and back.
    from->setDate(QDate(2026, 12, 11));
    to->setDate(QDate(2026, 12, 12));
    choose(&w, "period", int(HistoryFilter::Period::Last7Days));
    EXPECT_EQ(from->text(), QStringLiteral("07/12/2026"));
    choose(&w, "period", int(HistoryFilter::Period::Range));
    EXPECT_EQ(from->text(), QStringLiteral("11/12/2026"));
    EXPECT_EQ(to->text(), QStringLiteral("12/12/2026"));
    // The 11th and 12th each hold three calls.
    EXPECT_EQ(countShown(w), QStringLiteral("6 chamadas")); // 3 on each day
}

// A call logged as "-" whose number the phone book knows now shows that name, in italics and
// marked; a name the log wrote stays as written, and the file is left as it was.
TEST(HistoryWindow, NamesFoundLaterAreMarked)
{
    Windows h;
    const QByteArray before = h.logs.dir.read(QStringLiteral("log1212.idc"));
    const QString oficina = QStringLiteral("Oficina do Zé");
    const QString padaria = QStringLiteral("Padaria Nova");
    const QString none = QStringLiteral("-");
    HistoryWindow w(h.index, h.clock, h.prompter, h.printer);
    // The lookup returns a reference, so it hands back the locals declared above, which outlive
    // every use of the window here. For an unknown number it returns "-".
    w.setNameLookup([&](const QString &number) -> const QString & {
        if (number == u"1199998888")
            return oficina;
        return number == u"1133334444" ? padaria : none;
    });
    w.waitUntilShown();
    HistoryTableModel &m = w.model();
    int found = 0;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QModelIndex name = m.index(r, HistoryTableModel::Name);
        const HistoryCalls::Call call = m.callAt(r);
        // 1199998888 was logged as "-" at calls 4 and 6, so both rows take the looked-up name.
        if (call.number == u"1199998888") {
            ++found;
            EXPECT_EQ(name.data().toString(), QStringLiteral("Oficina do Zé (identificado depois)"));
            EXPECT_TRUE(name.data(Qt::FontRole).value<QFont>().italic());
            EXPECT_FALSE(name.data(Qt::ToolTipRole).toString().isEmpty());
        } else {
            // 1133334444 keeps "Padaria Central", not the looked-up "Padaria Nova", because its
            // log gave a name.
            EXPECT_EQ(name.data().toString(), call.name); // "Padaria Central" stays, "-" stays
            EXPECT_FALSE(name.data(Qt::FontRole).isValid());
        }
    }
    EXPECT_EQ(found, 2);
    // The looked-up names are only shown; the log's bytes stay the same.
    EXPECT_EQ(h.logs.dir.read(QStringLiteral("log1212.idc")), before);

    // The printout shows the names as the window does.
    w.print();
    // Runs the print job to its end at once, so the PDF can be read without waiting on the event
    // loop.
    w.findChild<HistoryPrintJob *>()->finish();
    const QString text = pdfPages(h.pdf).join(u'\n');
    EXPECT_EQ(text.count(QStringLiteral("Oficina do Zé (identificado depois)")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Padaria Central")));
}

TEST(HistoryWindow, ExportsWhatIsShownAsCsvAndPrintsIt)
{
    Windows h;
    HistoryWindow w(h.index, h.clock, h.prompter, h.printer);
    w.findChild<QLineEdit *>(QStringLiteral("name"))->setText(QStringLiteral("acai"));
    w.waitUntilShown();
    const QString csv = h.logs.dir.file(QStringLiteral("historico.csv"));
    // The path the save dialog will answer with.
    h.prompter.files.enqueue(csv);
    w.exportCsvAsked();
    EXPECT_EQ(h.logs.dir.read(QStringLiteral("historico.csv")),
        Bom
            + QByteArray("Data,Hora,Tipo,Linha,N\xc3\xbamero,N\xc3\xbamero formatado,Nome\r\n"
                         "13/12/2026,12:00,Recebida,1,1144445555,(11) 4444-5555,JOSE ACAI\r\n"
                         "11/12/2026,09:30,Efetuada,2,1144445555,(11) 4444-5555,Jos\xc3\xa9 A\xc3\xa7"
                         "a\xc3\xad\r\n"));
    EXPECT_TRUE(h.prompter.texts().last().startsWith(QStringLiteral("2 linhas exportadas para")));
    // How the desk shows numbers changes neither column.
    const QByteArray exported = h.logs.dir.read(QStringLiteral("historico.csv"));
    // The window's own number format leaves the exported file byte for byte the same.
    w.setNumberFormat([](const QString &n) { return n.right(4); });
    w.waitUntilShown();
    ASSERT_TRUE(w.exportCsv(csv));
    EXPECT_EQ(h.logs.dir.read(QStringLiteral("historico.csv")), exported);
    // Restores the usual format, which the printed row below expects as "(11) 4444-5555".
    w.setNumberFormat(formatPhoneNumber);

    // Writing into a folder that does not exist returns false and shows an error message.
    EXPECT_FALSE(w.exportCsv(h.logs.dir.file(QStringLiteral("no-such-folder/x.csv"))));
    EXPECT_TRUE(h.prompter.shown.last().text.startsWith(QStringLiteral("Não foi possível gravar o arquivo")));

    // Made, together with the name "acai" still set, leaves only call 2.
    choose(&w, "direction", int(HistoryFilter::Direction::Made));
    w.waitUntilShown();
    w.print();
    EXPECT_TRUE(w.isPrinting()); // goes on from the event loop
    QTRY_VERIFY_WITH_TIMEOUT(!w.isPrinting(), 10000);
    const QStringList pages = pdfPages(h.pdf);
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = textLines(pages[0]);
    // Four heading lines come first, then the row at lines[4] and the total at lines[5].
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(
        positionsOf(lines[0], {"Histórico de chamadas - todo o histórico", "Página 1 de 1"}).count(-1), 0);
    // The filter in use, each part after its caption.
    EXPECT_EQ(positionsOf(lines[1],
                  {"Período: todo o histórico", "Tipo: Efetuadas", "Linhas: Todas", "Número: qualquer",
                      "Nome: \"acai\""})
                  .count(-1),
        0)
        << lines[1].toStdString();
    EXPECT_EQ(positionsOf(lines[4], {"11/12/2026", "09:30", "Efetuada", "2", "(11) 4444-5555", "José Açaí"})
                  .count(-1),
        0);
    EXPECT_TRUE(lines[5].contains(QStringLiteral("Total: 1 chamada")));
}

TEST(HistoryPrintJob, PrintsInBatchesWithTheHeadingOnEveryPage)
{
    TempAppDir dir;
    QByteArray bytes;
    for (int i = 0; i < 130; ++i) {
        // Row i gets number 1133330000 + i and the time 08:00 plus i minutes: i = 129 gives 10:09,
        // and i = 0 gives 08:00.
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
    HistoryFilter shown;
    shown.setPeriod(HistoryFilter::Period::Today, OfficeLogs::Today);
    job.setFilterText(HistoryPrintout::filterText(shown, QStringLiteral("13/12/2026 a 13/12/2026")));
    QSignalSpy progress(&job, &HistoryPrintJob::progress);
    QSignalSpy finished(&job, &HistoryPrintJob::finished);
    // start() reports the outcome of the dialog at once; the pages are then printed over later
    // events, and finished follows.
    ASSERT_EQ(job.start(), HistoryPrintout::Result::Printed);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    EXPECT_EQ(finished.first().first().value<HistoryPrintout::Result>(), HistoryPrintout::Result::Printed);
    // The last progress report is the full count of 130 calls.
    EXPECT_EQ(progress.last().at(0).toInt(), 130);

    // The rows fill the page the printer has: a full page ends within a line or two of the
    // bottom margin (10 mm on A4, 842 points high), and its rows are all the lines it holds
    // but the heading's.
    keepPdf(pdf, QStringLiteral("historico.pdf"));
    const QList<PdfPage> boxes = pdfBoxes(pdf);
    const QStringList pages = pdfPages(pdf);
    const int perPage = job.callsPerPage();
    // Ceiling division of 130 + 2 by perPage: with perPage 60, (130 + 2 + 59) / 60 = 3 pages.
    const int pageCount = (130 + 2 + perPage - 1) / perPage;
    ASSERT_EQ(pages.size(), pageCount);
    ASSERT_EQ(boxes.size(), pageCount);
    ASSERT_GE(pageCount, 2);
    double pitch = 0; // from one row to the next, in points
    {
        const QList<PdfBox> &w = boxes[0].words;
        QList<double> tops;
        for (const PdfBox &b : w)
            if (b.text.contains(u':') && b.text.size() == 5 && (tops.isEmpty() || b.yMin > tops.last() + 0.5))
                tops.append(b.yMin); // the "hh:mm" of each row
        ASSERT_GE(tops.size(), 2);
        // Spacing from row to row, averaged over the rows found.
        pitch = (tops.last() - tops.first()) / double(tops.size() - 1);
    }
    // 10 mm is 10 × 72 / 25.4 ≈ 28.35 points, so the bottom margin is about 813.65 of A4's 842,
    // and the printable height is about 785.3.
    const double bottomMargin = 842.0 - 10 * 72 / 25.4;
    const double printable = bottomMargin - 10 * 72 / 25.4;
    // For example, a pitch of 12 points fits 65 lines, less the heading's lines.
    const int holds = int(printable / pitch) - HistoryPrintout::HeadingLines;
    double lowest = 0;
    for (const PdfBox &b : boxes[0].words)
        lowest = std::max(lowest, b.yMax);
    // The lowest text ends within two rows above the bottom margin, and no more than a point past
    // it.
    EXPECT_GT(lowest, bottomMargin - 2 * pitch);
    EXPECT_LE(lowest, bottomMargin + 1);
    for (int p = 0; p < pageCount; ++p) {
        const QStringList lines = textLines(pages[p]);
        const int rows = std::min(perPage, 130 - p * perPage);
        // Only full pages are checked for size; a short last page is skipped.
        if (p < pageCount - 1 || rows == perPage) {
            EXPECT_EQ(lines.size(), 4 + rows) << p;
            // The rows per page come within a tenth of what the measured page holds.
            EXPECT_NEAR(rows, holds, holds / 10.0) << p;
        }
        EXPECT_EQ(positionsOf(lines[0],
                      {"Histórico de chamadas - teste",
                          QStringLiteral("Página %1 de %2").arg(p + 1).arg(pageCount)})
                      .count(-1),
            0)
            << lines[0].toStdString();
        EXPECT_TRUE(lines[1].contains(QStringLiteral("Período: 13/12/2026 a 13/12/2026"))) << p;
        EXPECT_TRUE(lines[2].contains(QStringLiteral("Número"))) << p;
    }
    // "Página n de m" ends at the right edge of the printout.
    for (const PdfBox &b : boxes[0].words)
        if (b.text == u"Página")
            EXPECT_GT(b.xMin, boxes[0].width / 2);
    // Newest first, so page 1's first row is 10:09.
    EXPECT_TRUE(textLines(pages[0])[4].contains(QStringLiteral("10:09"))); // newest first
    const QStringList last = textLines(pages.last());
    EXPECT_TRUE(last.last().contains(QStringLiteral("Total: 130 chamadas"))) << last.last().toStdString();
    EXPECT_TRUE(textLines(pages[(129) / perPage])[4 + 129 % perPage].contains(QStringLiteral("08:00")));

    // A false answer cancels the print dialog, so start() returns Cancelled.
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
    // Lines "2-3" keep calls 2, 4, 5, 6 and 8: 4, 5 and 8 received, 2 and 6 made.
    lines->setText(QStringLiteral("2-3"));
    // setText does not emit editingFinished, so the signal is sent by hand to apply the text.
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
    // rows[6] is Sunday and column 9 is hour 8, column 0 holding the day's name: calls 7 and 8.
    EXPECT_EQ(w.table(StatisticsWindow::WeekdayHour).rows[6][9], QStringLiteral("2")); // Sunday 8h
    choose(&w, "heatShow", int(HeatMapView::Show::Made));
    EXPECT_EQ(w.table(StatisticsWindow::WeekdayHour).rows[4][10], QStringLiteral("1")); // Friday 9h
    // The view itself has no label column, so Friday 9h is value(4, 9).
    EXPECT_EQ(w.findChild<HeatMapView *>()->value(4, 9), 1);

    const QString png = h.logs.dir.file(QStringLiteral("mapa.png"));
    ASSERT_TRUE(w.exportPng(png));
    const QImage image(png);
    EXPECT_GE(image.width(), 400);
    EXPECT_GE(image.height(), 150);
}

// The statistics count a download made before the window opened, and "Atualizar" reads a
// daily log changed by something else than this program.
TEST(StatisticsWindow, CountsWhatCameSinceTheStart)
{
    Windows h;
    // Written after the index loaded but before the window opens, and still counted: 11.
    h.logs.dir.write(QStringLiteral("13121750.idc"),
        CallLogRecord {"R", "4", "ND", "ND", "1166667777", "13-Dez", "17:40", "00:00:20", "-"}.toLine());
    StatisticsWindow w(h.index, h.clock, h.prompter, h.printer);
    w.waitUntilShown();
    EXPECT_EQ(w.stats().total.total(), 11);

    h.logs.dir.write(QStringLiteral("log1211.idc"),
        h.logs.dir.read(QStringLiteral("log1211.idc"))
            + CallLogRecord {"E", "3", "", "", "1122223333", "11-Dez", "16:00", "--:--:--", "-"}.toLine());
    w.waitUntilShown();
    // A changed daily log is not counted until reload(): 11 before it, 12 after.
    EXPECT_EQ(w.stats().total.total(), 11);
    w.reload();
    w.waitUntilShown();
    EXPECT_EQ(w.stats().total.total(), 12);
}

// Like the history, the statistics count a download that comes while they are open.
TEST(StatisticsWindow, FollowsTheProgramFolder)
{
    Windows h;
    StatisticsWindow w(h.index, h.clock, h.prompter, h.printer);
    w.waitUntilShown();
    ASSERT_EQ(w.stats().total.total(), 10);
    DownloadFile download;
    ASSERT_TRUE(download.begin(h.logs.dir.path(), QStringLiteral("13121750.idc")));
    download.append({"E", "4", "ND", "ND", "1166667777", "13-Dez", "17:40", "00:00:20", "-"});
    ASSERT_TRUE(download.finish());
    QElapsedTimer waited;
    waited.start();
    while (w.stats().total.total() != 11 && waited.elapsed() < 5000)
        QTest::qWait(20);
    // The new call is an "E", so made goes from 2 to 3.
    EXPECT_EQ(w.stats().total.made, 3);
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
    // One page per table: per day, weekday by hour, per line, and top numbers.
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Chamadas por dia")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("12/12/2026")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Domingo")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Chamadas por linha")));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("Padaria Central")));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("(11) 3333-4444")));

    // The weekday by hour table keeps its 24 hours and the total inside the paper's printable
    // width (A4, 10 mm margins), one after the other, each count under its hour.
    keepPdf(h.pdf, QStringLiteral("estatisticas.pdf"));
    const QList<PdfPage> boxes = pdfBoxes(h.pdf);
    ASSERT_EQ(boxes.size(), 4);
    const PdfPage &page = boxes[1];
    // The right edge of the printable width: page width less 10 mm.
    const double right = page.width - 10 * 72 / 25.4;
    QStringList columns;
    for (int hour = 0; hour < 24; ++hour)
        columns.append(QStringLiteral("%1h").arg(hour, 2, 10, QLatin1Char('0')));
    columns.append(QStringLiteral("Total"));
    QList<const PdfBox *> header;
    for (const QString &c : columns) {
        const auto it = std::find_if(
            page.words.begin(), page.words.end(), [&](const PdfBox &b) { return b.text == c; });
        ASSERT_NE(it, page.words.end()) << c.toStdString();
        header.append(&*it);
    }
    for (qsizetype i = 0; i < header.size(); ++i) {
        // Each header stays inside the edge and starts right of the one before it, so none
        // overlap.
        EXPECT_LE(header[i]->xMax, right + 0.5) << columns[i].toStdString();
        if (i > 0)
            EXPECT_GT(header[i]->xMin, header[i - 1]->xMax) << columns[i].toStdString();
    }
    // Sunday: two calls at 8h, three in all.
    QList<const PdfBox *> sunday;
    for (const PdfBox &b : page.words) {
        if (b.text == u"Domingo")
            sunday.append(&b);
    }
    ASSERT_EQ(sunday.size(), 1);
    QList<const PdfBox *> sundayRow;
    for (const PdfBox &b : page.words) {
        // Words on Sunday's baseline (within a point), other than the label itself.
        if (std::abs(b.yMin - sunday[0]->yMin) < 1 && &b != sunday[0])
            sundayRow.append(&b);
    }
    // 24 hour cells and the total.
    ASSERT_EQ(sundayRow.size(), 25);
    EXPECT_EQ(sundayRow[8]->text, QStringLiteral("2"));
    EXPECT_NEAR(sundayRow[8]->xMin, header[8]->xMin, 1);
    // Calls 7, 8 and 9 give Sunday three in all, two of them at 8h.
    EXPECT_EQ(sundayRow[24]->text, QStringLiteral("3"));
    EXPECT_NEAR(sundayRow[24]->xMin, header[24]->xMin, 1);
}

TEST(BusyIndicator, ShowsOnlyWhenWorkLastsOverHalfASecond)
{
    BusyIndicator busy;
    busy.start();
    EXPECT_FALSE(busy.isVisible());
    // Stopped before DelayMillis has passed, so the indicator never shows.
    busy.stop();
    QTest::qWait(BusyIndicator::DelayMillis + 100);
    EXPECT_FALSE(busy.isVisible()); // stopped in time: never shown
    busy.start();
    // Left running, it shows within five seconds, and stop() hides it at once.
    QTRY_VERIFY_WITH_TIMEOUT(busy.isVisible(), 5000);
    busy.stop();
    EXPECT_FALSE(busy.isVisible());
}

} // namespace
