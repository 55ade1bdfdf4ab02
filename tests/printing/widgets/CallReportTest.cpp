#include "printing/CallReport.h"

#include "PdfText.h"
#include "calllog/CallListModel.h"
#include "calllog/CallLogLoader.h"
#include "printing/widgets/CurrentPrinter.h"
#include "settings/DeskSettings.h"
#include "settings/LiveSettings.h"
#include "support/PdfPrinter.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPageLayout>

#include <functional>

namespace {

// Names as long as the phone book's name field holds: plain capitals, and the widest letter.
const QString LongName = QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA PEREIRA DA SILVA MOREIRA");
const QString WidestName = QString(60, u'W');

const QString &lookup(const QString &number)
{
    static const QString maria = QStringLiteral("Maria Souza");
    static const QString none = QStringLiteral("-");
    if (number == QStringLiteral("7777777777"))
        return LongName;
    if (number == QStringLiteral("8888888888"))
        return WidestName;
    return number.endsWith(QStringLiteral("33334444")) ? maria : none;
}

// Call i of the test files: every third one from a number in the phone book.
CallLogRecord call(int i)
{
    const QString number = i % 3 == 0 ? QStringLiteral("1133334444") : QString::number(55550000 + i);
    return {i % 2 ? "E" : "R", QString::number(i % 40 + 1), "ND", "ND", number, "05-Dez", "14:07", "00:01:10",
        "Nome Gravado"};
}

const QStringList Heads = {"TIP", "LT", "No.TELEFONE", "DATA", "HORA", "TEMPO", "NOME"};

struct Fixture {
    TempAppDir dir;
    CallListModel model;
    CallLogState state;
    LiveSettings settings;
    ScriptedPrompter prompter;
    CurrentPrinter printer {prompter};
    CallReport report {model, state, settings, prompter, printer, lookup};
    QString pdf = dir.file("report.pdf");

    Fixture()
    {
        prompter.onPrinter = [this](QPrinter &p) { printToPdf(p, pdf); };
    }
    // A call-log file of calls 1..count, as "Ler" leaves it.
    void read(int count, int rowCount = -1)
    {
        QByteArray bytes;
        for (int i = 1; i <= count; ++i)
            bytes += call(i).toLine();
        dir.write("calls.idc", bytes);
        state.ChosenFile = dir.file("calls.idc");
        state.RowCount = rowCount < 0 ? count : rowCount;
    }
    void setPaper(QPageSize::PageSizeId paper, double marginMm)
    {
        prompter.onPrinter = [this, paper, marginMm](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            p.setPageLayout(QPageLayout(QPageSize(paper), QPageLayout::Portrait,
                QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter));
        };
    }
    QStringList print()
    {
        report.ImprimeRelatorio();
        report.finish();
        return pdfPages(pdf);
    }
};

TEST(CallReport, SixtyTwoCallsAPageUnderARepeatedHeading)
{
    Fixture f;
    f.read(63);
    const QStringList pages = f.print();
    keepPdf(f.pdf, "call-report.pdf");
    ASSERT_EQ(pages.size(), 2);

    for (const QString &page : pages) {
        const QStringList lines = textLines(page);
        EXPECT_TRUE(
            lines[0].trimmed().startsWith(QString::fromUtf8("(DUVANO-KORVANE)-Relatório de Chamadas ....")));
        EXPECT_TRUE(lines[0].trimmed().endsWith(QStringLiteral("/calls.idc")));
        EXPECT_TRUE(lines[1].trimmed().startsWith(QString(100, u'-')));
        // The heads, in order, on one line.
        EXPECT_FALSE(positionsOf(lines[2], Heads).contains(-1)) << lines[2].toStdString();
    }
    const QStringList first = textLines(pages[0]);
    const QStringList second = textLines(pages[1]);
    EXPECT_EQ(first.size(), 4 + 62);
    EXPECT_EQ(second.size(), 4 + 1);
    EXPECT_TRUE(second[4].trimmed().startsWith(QStringLiteral("63 ")));

    // Call 3: "(11) 33334444" and the phone book's name; call 1 "-" whatever the file says.
    EXPECT_FALSE(positionsOf(
        first[4 + 2], {"3", "E", "4", "(11) 33334444", "05-Dez", "14:07", "00:01:10", "Maria Souza"})
                     .contains(-1))
        << first[6].toStdString();
    EXPECT_FALSE(
        positionsOf(first[4], {"1", "E", "2", "55550001", "05-Dez", "14:07", "00:01:10", "-"}).contains(-1));
    EXPECT_TRUE(first[4].trimmed().endsWith(" -"));

    // Each column of every call starts exactly where its head starts.
    const QList<PdfLine> words = pdfWordLines(f.pdf).value(0);
    ASSERT_EQ(words.size(), 4 + 62);
    ASSERT_EQ(words[2].size(), Heads.size());
    for (int line = 4; line < words.size(); ++line) {
        for (const PdfWord &head : words[2]) {
            const bool found = std::any_of(words[line].begin(), words[line].end(),
                [&](const PdfWord &w) { return std::abs(w.x - head.x) < 0.01; });
            EXPECT_TRUE(found) << head.text.toStdString() << " on line " << line;
        }
    }

    // The list was refilled from the file, and the file is no longer chosen.
    ASSERT_EQ(f.model.rowCount(), 63);
    EXPECT_EQ(f.model.rowTexts(2),
        (CallListModel::Row {
            "1003", "E", "4", "(11) 33334444", "Maria Souza", "05-Dez", "14:07", "00:01:10"}));
    EXPECT_EQ(f.state.RowCount, 63);
    EXPECT_TRUE(f.state.ChosenFile.isEmpty());
    EXPECT_TRUE(f.prompter.texts().isEmpty());
}

TEST(CallReport, EveryLineStaysInsideThePrintableAreaOfA4AndLetter)
{
    const struct {
        QPageSize::PageSizeId paper;
        double marginMm;
    } papers[]
        = {{QPageSize::A4, 10}, {QPageSize::Letter, 10}, {QPageSize::A4, 25}, {QPageSize::Letter, 19.05}};
    constexpr double MmToPt = 72 / 25.4;
    for (const auto &paper : papers) {
        SCOPED_TRACE(testing::Message() << paper.paper << " margin " << paper.marginMm);
        Fixture f;
        f.setPaper(paper.paper, paper.marginMm);
        // A full page and one more call; the 62nd and 63rd calls carry the longest names.
        QByteArray bytes;
        for (int i = 1; i <= 63; ++i) {
            CallLogRecord rec = call(i);
            if (i >= 62)
                rec.number = i == 62 ? QStringLiteral("7777777777") : QStringLiteral("8888888888");
            bytes += rec.toLine();
        }
        f.dir.write("calls.idc", bytes);
        f.state.ChosenFile = f.dir.file("calls.idc");
        f.state.RowCount = 63;
        const QStringList text = f.print();
        ASSERT_EQ(text.size(), 2) << "62 calls and the headings fill one page";
        EXPECT_EQ(textLines(text[0]).size(), 4 + 62);
        EXPECT_TRUE(text[0].contains(LongName));

        const QList<PdfPage> pages = pdfBoxes(f.pdf);
        ASSERT_EQ(pages.size(), 2);
        const double margin = paper.marginMm * MmToPt;
        int words = 0;
        for (const PdfPage &page : pages) {
            for (const PdfBox &w : page.words) {
                ++words;
                EXPECT_GE(w.xMin, margin - 0.5) << w.text.toStdString();
                EXPECT_LE(w.xMax, page.width - margin + 0.5) << w.text.toStdString();
                EXPECT_GE(w.yMin, margin - 2) << w.text.toStdString();
                EXPECT_LE(w.yMax, page.height - margin + 0.5) << w.text.toStdString();
            }
        }
        EXPECT_GT(words, 60 * 8);
        // The end of each long name, and the rules, reach to near the right edge: the page
        // is used, not shrunk to a corner.
        const auto endOf = [&](int page, const QString &word) {
            double end = -1;
            for (const PdfBox &w : pages[page].words)
                if (w.text == word)
                    end = std::max(end, w.xMax);
            return end;
        };
        EXPECT_GT(endOf(0, "MOREIRA"), pages[0].width - margin - 60);
        EXPECT_GT(endOf(1, WidestName), pages[1].width - margin - 5);
        EXPECT_GT(endOf(0, QString(160, u'-')), pages[0].width / 2);

        // Text that does not fit is narrowed to end at the edge, so staying inside the page
        // proves nothing about the columns. The font is fitted to the page, not shrunk further
        // (the first call's number, at column 1, is never narrowed); an ordinary name keeps
        // that font's width; and nothing is narrowed below a readable size: the widest
        // capitals filling the name field, the most narrowed text, keep about two thirds.
        const QFont font = f.printer.printerFont();
        const auto first = std::find_if(
            pages[0].words.begin(), pages[0].words.end(), [](const PdfBox &w) { return w.text == "1"; });
        ASSERT_NE(first, pages[0].words.end());
        const double fontSize = printedSize(*first, font);
        EXPECT_GE(fontSize, 5.5);
        int ordinary = 0;
        for (const PdfPage &page : pages) {
            for (const PdfBox &w : page.words) {
                const double size = printedSize(w, font);
                EXPECT_GE(size, 0.6 * fontSize) << w.text.toStdString();
                if (w.text == "Maria" || w.text == "Souza") {
                    ++ordinary;
                    EXPECT_NEAR(size, fontSize, fontSize * 0.01) << w.text.toStdString();
                }
            }
        }
        EXPECT_GT(ordinary, 30);
    }
}

TEST(CallReport, FileShorterThanItsCountStopsAtItsLastCall)
{
    Fixture f;
    f.read(3, 10);
    const QStringList lines = textLines(f.print().value(0));
    EXPECT_EQ(lines.size(), 4 + 3);
    EXPECT_EQ(f.state.RowCount, 3);
    EXPECT_EQ(f.model.rowCount(), 3);
}

TEST(CallReport, AnUnwritablePrinterIsSaidAndNothingElseChanges)
{
    Fixture f;
    f.read(3);
    f.model.appendRows({CallListModel::Row {"1001", "R", "1", "5", "-", "05-Dez", "14:07", "--:--:--"}});
    f.pdf = f.dir.file("no-such-folder/report.pdf");
    bool finished = false;
    QObject::connect(&f.report, &CallReport::finished, [&] { finished = true; });
    f.print();
    EXPECT_EQ(f.prompter.texts(), QStringList {QString::fromUtf8("A impressão não pôde ser concluída.")});
    EXPECT_EQ(f.prompter.shown.last().icon, Prompter::Icon::Exclamation);
    EXPECT_FALSE(f.report.isPrinting());
    EXPECT_FALSE(finished);
    EXPECT_EQ(f.model.rowCount(), 1) << "the list is as it was";
    EXPECT_EQ(f.state.ChosenFile, f.dir.file("calls.idc")) << "Imprimir can be tried again";
    EXPECT_EQ(f.state.RowCount, 3);
    EXPECT_FALSE(f.state.Printing);

    f.pdf = f.dir.file("report.pdf");
    EXPECT_EQ(f.print().size(), 1);
    EXPECT_EQ(f.model.rowCount(), 3);
}

TEST(CallReport, NoCallsPrintsTheHeadingOnly)
{
    Fixture f;
    f.read(0);
    const QStringList pages = f.print();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(textLines(pages[0]).size(), 4);
}

// The list is replaced only when a report really starts: whatever stops "Imprimir" before
// that leaves the calls on screen as they were.
TEST(CallReport, ARefusedOrCancelledReportLeavesTheListAsItWas)
{
    const CallListModel::Row shown {"1001", "R", "1", "5", "-", "05-Dez", "14:07", "--:--:--"};
    struct Case {
        const char *why;
        std::function<void(Fixture &)> prepare;
        const char *said; // the start of the one message shown, or nothing
        bool fileStaysChosen;
    };
    const Case cases[] = {
        {"print dialog cancelled", [](Fixture &f) { f.prompter.answers.enqueue(false); }, "", true},
        {"no file read", [](Fixture &f) { f.state.ChosenFile.clear(); }, "Primeiro deve-se Ler o Arquivo!",
            false},
        {"level Junior", [](Fixture &f) { f.settings.CbUser = "Junior"; },
            "Usuário sem permissão para executar essa tarefa", true},
        {"file gone since it was read", [](Fixture &f) { QFile::remove(f.state.ChosenFile); },
            "Não foi possível abrir o arquivo", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        Fixture f;
        f.read(5);
        f.model.appendRows({shown});
        const QString chosen = f.state.ChosenFile;
        c.prepare(f);
        f.report.printReport();
        EXPECT_FALSE(f.report.isPrinting());
        EXPECT_FALSE(QFile::exists(f.pdf));
        ASSERT_EQ(f.model.rowCount(), 1);
        EXPECT_EQ(f.model.index(0, 0).data().toString(), "1001");
        EXPECT_EQ(f.state.RowCount, 5);
        EXPECT_FALSE(f.state.Printing);
        EXPECT_EQ(f.state.ChosenFile == chosen, c.fileStaysChosen);
        const QStringList said = f.prompter.texts();
        if (*c.said == 0) {
            EXPECT_TRUE(said.isEmpty());
        } else {
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said[0].startsWith(QString::fromUtf8(c.said))) << said[0].toStdString();
        }
    }

    // After a cancel the same file prints at once: no new "Ler" is needed.
    Fixture f;
    f.read(5);
    f.prompter.answers.enqueue(false);
    f.report.printReport();
    EXPECT_EQ(f.printer.WorkText(), "1");
    EXPECT_EQ(f.print().size(), 1);
    EXPECT_EQ(f.model.rowCount(), 5);
    EXPECT_TRUE(f.state.ChosenFile.isEmpty()) << "a printed report still asks for a new \"Ler\"";
    f.report.ImprimeRelatorio();
    EXPECT_EQ(f.prompter.texts(), QStringList {"Primeiro deve-se Ler o Arquivo!"});
    EXPECT_EQ(f.model.rowCount(), 5);
}

TEST(CallReport, LongReportPrintsInBatchesWhileEventsRun)
{
    Fixture f;
    // The file is still being read into the list when "Imprimir" is chosen.
    f.read(3000);
    CallLogLoader loader(f.model, f.state, f.settings, f.prompter, lookup, f.dir.path());
    f.report.setLoader(&loader);
    ASSERT_TRUE(loader.open(f.state.ChosenFile));
    ASSERT_TRUE(loader.isLoading());
    f.report.setBatchMillis(1);
    QList<int> progress;
    QObject::connect(&f.report, &CallReport::progress, [&](int done, int) { progress.append(done); });
    bool finished = false;
    QObject::connect(
        &f.report, &CallReport::finished, [&](bool ok, int printed) { finished = ok && printed == 3000; });
    f.report.ImprimeRelatorio();
    EXPECT_FALSE(loader.isLoading());
    EXPECT_TRUE(f.report.isPrinting());
    // Reading another file or clearing the list waits for the report.
    f.prompter.files.enqueue(f.state.ChosenFile);
    loader.ReadCallLog();
    loader.clearList();
    EXPECT_EQ(f.prompter.texts(),
        QStringList(2, QString::fromUtf8("Aguarde o fim da impressão do relatório de chamadas.")));
    QElapsedTimer wait;
    wait.start();
    while (f.report.isPrinting() && wait.elapsed() < 120000)
        QCoreApplication::processEvents();
    EXPECT_TRUE(finished);
    EXPECT_GT(progress.size(), 2);
    const QStringList pages = pdfPages(f.pdf);
    EXPECT_EQ(pages.size(), (3000 + 61) / 62);
    EXPECT_EQ(f.model.rowCount(), 3000);
    EXPECT_FALSE(f.state.Printing);
}

TEST(CallReport, PreviewShowsTheReportAndChangesNothing)
{
    Fixture f;
    f.read(63);
    f.model.appendRows({CallListModel::Row {"1001", "R", "1", "5", "-", "05-Dez", "14:07", "--:--:--"}});
    // The preview dialog hands its own printer to the report.
    struct Preview final : PrinterSelection {
        QPrinter printer {QPrinter::HighResolution};
        QPagedPaintDevice *ShowPrinter() override { return &printer; }
        QFont printerFont() const override { return QFont("Arial", 10); }
    } preview;
    preview.printer.setOutputFormat(QPrinter::PdfFormat);
    preview.printer.setOutputFileName(f.pdf);
    preview.printer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));

    EXPECT_TRUE(f.report.renderPreview(preview));
    const QStringList pages = pdfPages(f.pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(textLines(pages[0]).size(), 4 + 62);
    EXPECT_EQ(f.model.rowCount(), 1);
    EXPECT_EQ(f.state.ChosenFile, f.dir.file("calls.idc"));
    EXPECT_EQ(f.state.RowCount, 63);
    EXPECT_FALSE(f.state.Printing);
    // The printout afterwards still works.
    EXPECT_EQ(f.print().size(), 2);
    EXPECT_EQ(f.model.rowCount(), 63);
}

TEST(CallReport, FormattedNumbers)
{
    const std::pair<const char *, const char *> cases[] = {
        {"1133334444", "(11) 33334444"},
        {"33334444", "33334444"},
        {"011933334444", "(0119) 33334444"},
        {"123456789", "(1) 23456789"},
        {"", ""},
    };
    for (const auto &[number, printed] : cases)
        EXPECT_EQ(CallReport::formatNumber(number), printed);
    EXPECT_EQ(CallReport::title("/home/loja/duvcid/chamadas-de-dezembro-de-2026-loja-1.idc"),
        QString::fromUtf8(
            "(DUVANO-KORVANE)-Relatório de Chamadas ..../chamadas-de-dezembro-de-2026-loja-1.idc"));
}

// With numbers formatted the report prints them as people write them, each ending before
// the date column; the list refilled by the report keeps the digits the file holds.
TEST(CallReport, FormattedNumbersEndBeforeTheDateColumn)
{
    Fixture f;
    DeskSettings desk;
    f.report.followDeskSettings(&desk);
    const QStringList numbers
        = {"11987654321", "1133334444", "08001234567", "0211133334444", "01511987654321", "33334444", "190"};
    QByteArray bytes;
    for (int i = 0; i < numbers.size(); ++i) {
        CallLogRecord rec = call(i + 1);
        rec.number = numbers[i];
        bytes += rec.toLine();
    }
    f.dir.write("calls.idc", bytes);
    f.state.ChosenFile = f.dir.file("calls.idc");
    f.state.RowCount = int(numbers.size());
    const QStringList text = textLines(f.print().value(0));
    ASSERT_EQ(text.size(), 4 + numbers.size());
    const QStringList printed = {"(11) 98765-4321", "(11) 3333-4444", "0800 123 4567", "0 21 (11) 3333-4444",
        "01511987654321", "3333-4444", "190"};
    for (int i = 0; i < printed.size(); ++i)
        EXPECT_TRUE(text[4 + i].contains(" " + printed[i] + " ")) << text[4 + i].toStdString();

    const QList<PdfLine> words = pdfWordLines(f.pdf).value(0);
    ASSERT_EQ(words.size(), 4 + numbers.size());
    double dateColumn = 0, phoneColumn = 0;
    for (const PdfWord &w : words[2]) {
        if (w.text == "DATA")
            dateColumn = w.x;
        if (w.text == "No.TELEFONE")
            phoneColumn = w.x;
    }
    ASSERT_GT(phoneColumn, 0);
    ASSERT_GT(dateColumn, phoneColumn);
    const QList<PdfPage> boxes = pdfBoxes(f.pdf);
    int numberWords = 0;
    for (const PdfBox &w : boxes.value(0).words) {
        // The words of the number column (not the title's file name).
        static const QRegularExpression numberPart(QStringLiteral("^[0-9()-]+$"));
        if (w.xMin > phoneColumn - 0.5 && w.xMin < dateColumn - 0.5 && numberPart.match(w.text).hasMatch()) {
            ++numberWords;
            EXPECT_LT(w.xMax, dateColumn - 1) << w.text.toStdString();
        }
    }
    EXPECT_EQ(numberWords, 14); // "(11)", "98765-4321", "0800", "123", ... of the seven numbers
    for (int i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(f.model.text(i, CallListModel::Telefone), numbers[i]);

    // Off: the report's own form, also in the refilled list.
    EXPECT_EQ(CallReport::printedNumber("11987654321", false), "(119) 87654321");
    EXPECT_EQ(CallReport::printedNumber("11987654321", true), "(11) 98765-4321");
}

} // namespace
