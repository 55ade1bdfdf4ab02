/*
 * Drives PhoneBookPrintout end to end: each test prints to a PDF file and reads the file back with
 * pdftotext through the PdfText.h helpers. Fixture wires a temporary app folder, settings,
 * call-log state, a scripted prompter, a CurrentPrinter and the printout over phone.dat. Its
 * default dialog answer writes to the fixture's PDF, and contacts() fills phone.dat before
 * printing. The tests check several things: pages of ten blocks, each block's lines, fit inside
 * margins and heading centring on A4 and Letter, one font size for the body, refusals while
 * cancelled, forbidden or busy, an unwritable output, and phone formatting.
 */
#include "printing/PhoneBookPrintout.h"

#include "PdfText.h"
#include "calllog/CallLogState.h"
#include "phonebook/PhoneBookFile.h"
#include "phonebook/PhoneRecord.h"
#include "printing/widgets/CurrentPrinter.h"
#include "settings/LiveSettings.h"
#include "support/PdfPrinter.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QPageLayout>

namespace {

// Pages are compared after trimming, so the trailing blank does not matter.
const QString Heading = QStringLiteral("DUVANO 3 - KORVANE - Resumo do Cadastro - ");

// Every printed field depends on n, so blocks can be told apart. LFone1 gets n padded to two
// digits: n = 2 gives "1133334402", as checked in the sheet test.
PhoneRecord contact(int n)
{
    PhoneRecord r;
    r[PhoneRecord::Nome] = QStringLiteral("Contato %1").arg(n);
    r[PhoneRecord::Contato] = QStringLiteral("Pessoa");
    r[PhoneRecord::Endereco] = QStringLiteral("Rua A, %1").arg(n);
    r[PhoneRecord::Bairro] = QStringLiteral("Centro");
    r[PhoneRecord::Cidade] = QString::fromUtf8("São Paulo");
    r[PhoneRecord::Uf] = QStringLiteral("SP");
    r[PhoneRecord::Cepe] = QStringLiteral("01000-000");
    r[PhoneRecord::LFone1] = QStringLiteral("11333344%1").arg(n, 2, 10, QLatin1Char('0'));
    r[PhoneRecord::LFone2] = QStringLiteral("2244");
    return r;
}

// Members are built in declaration order, and pdf and phoneDat need dir, printer needs prompter,
// and printout needs phoneDat and printer. Moving a member above the one it uses would read it
// before it is built.
struct Fixture {
    TempAppDir dir;
    LiveSettings settings;
    CallLogState callLog;
    ScriptedPrompter prompter;
    CurrentPrinter printer {prompter};
    QString pdf = dir.file("agenda.pdf");
    PhoneBookFile phoneDat {dir.file("phone.dat")};
    PhoneBookPrintout printout {phoneDat, printer};

    Fixture()
    {
        // By default each printer dialog sends its printer to printToPdf with the fixture's path,
        // so every confirmed printout lands in pdf.
        prompter.onPrinter = [this](QPrinter &p) { printToPdf(p, pdf); };
    }
    // Concatenates count serialized records. A count of zero writes an empty phone.dat.
    void contacts(int count)
    {
        QByteArray bytes;
        for (int n = 1; n <= count; ++n)
            bytes += contact(n).toBytes();
        dir.write("phone.dat", bytes);
    }
};

// Record numbers of the blocks on a page, in order.
QList<int> blocksOn(const QString &page)
{
    QList<int> out;
    for (const QString &l : textLines(page)) {
        // The block's first text line: its record number, then the names.
        bool isNumber = false;
        // section takes the text before the first blank, and toInt sets isNumber only when that
        // whole word is a number. "2 Contato 2 - Pessoa" yields 2, while "Rua A, 2 - Centro",
        // "cep:…", "Telefones:…", the heading and the rule yield nothing.
        const int record = l.trimmed().section(u' ', 0, 0).toInt(&isNumber);
        if (isNumber)
            out.append(record);
    }
    return out;
}

TEST(PhoneBookPrintout, SummaryPrintsTenContactsAPageAndAlwaysALastHeading)
{
    struct {
        int contacts;
        QList<QList<int>> pages;
    } const cases[] = {
        {25,
            {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
                {21, 22, 23, 24, 25}}},
        {10, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}}}, {0, {{1}}}, // an empty book has one blank record
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contacts);
        Fixture f;
        f.contacts(c.contacts);
        // The count printed is never below 1, because an empty book still prints one blank record.
        EXPECT_EQ(f.printout.ImprimeCadastro1(), std::max(c.contacts, 1));
        const QStringList pages = pdfPages(f.pdf);
        ASSERT_EQ(pages.size(), c.pages.size());
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList lines = textLines(pages[p]);
            // value() returns an empty string for a missing line, so a short page fails the
            // comparison instead of reading past the list.
            EXPECT_EQ(lines.value(0).trimmed(), Heading.trimmed());
            EXPECT_EQ(lines.value(1).trimmed(), QString(90, u'_'));
            EXPECT_EQ(blocksOn(pages[p]), c.pages[p]);
            // Heading, rule and five text lines a block (its first line is empty).
            EXPECT_EQ(lines.size(), 2 + 5 * c.pages[p].size());
        }
        // Only the 25-contact PDF is kept, and only when DUVCID_KEEP_PDF names a folder.
        if (c.contacts == 25)
            keepPdf(f.pdf, "phone-book-summary.pdf");
    }
}

TEST(PhoneBookPrintout, BlockLinesAndBoldCentredHeading)
{
    Fixture f;
    f.contacts(3);
    ASSERT_TRUE(f.printout.ImprimeCadastro2(2, contact(2)));
    keepPdf(f.pdf, "phone-book-sheet.pdf");
    const QStringList pages = pdfPages(f.pdf);
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = textLines(pages[0]);
    // Seven lines: heading, rule, then the block's number line, address, cep line, phones and
    // closing rule.
    ASSERT_EQ(lines.size(), 7);
    const auto simplified = [](const QString &s) { return s.simplified(); };
    EXPECT_EQ(simplified(lines[2]), "2 Contato 2 - Pessoa");
    EXPECT_EQ(simplified(lines[3]), "Rua A, 2 - Centro");
    EXPECT_EQ(simplified(lines[4]), QString::fromUtf8("cep:01000-000 São Paulo - SP"));
    // Only two of the six phone fields are filled, and each empty one still leaves its separator
    // dash.
    EXPECT_EQ(simplified(lines[5]), "Telefones: 1133334402 - 2244 - - - -");
    EXPECT_EQ(simplified(lines[6]), QString(90, u'_'));

    // The heading starts right of the rule (at column 10), in bold.
    const QList<PdfLine> words = pdfWordLines(f.pdf).value(0);
    ASSERT_GE(words.size(), 2);
    // Lines come from pdfWordLines in top-to-bottom order: 0 is the heading, 1 the rule, 2 the
    // record-number line, each line's first x being its left edge in points.
    const double rule = words[1][0].x;
    const double heading = words[0][0].x;
    const double numberLine = words[2][0].x; // "2" after the sign blank at column 1
    EXPECT_GT(heading, rule);
    EXPECT_GT(rule, numberLine);
    // pdffonts lists the fonts embedded in the PDF, and a "Bold" entry shows that a bold face was
    // used.
    QProcess fonts;
    fonts.start("pdffonts", {f.pdf});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    EXPECT_TRUE(fonts.readAllStandardOutput().contains("Bold"));
}

TEST(PhoneBookPrintout, CentredHeadingAndFullFieldsFitA4AndLetter)
{
    const struct {
        QPageSize::PageSizeId paper;
        double marginMm;
    } papers[]
        = {{QPageSize::A4, 10}, {QPageSize::Letter, 10}, {QPageSize::A4, 25}, {QPageSize::Letter, 19.05}};
    // 72 points per inch over 25.4 mm per inch, about 2.835. The 10 mm margin is about 28.35 pt,
    // and 19.05 mm is exactly 54 pt.
    constexpr double MmToPt = 72 / 25.4;
    // Every field the block prints filled to its width.
    PhoneRecord full;
    // Fills each field from Nome up to just before Obs with the digit f % 10, repeated to that
    // field's width, so every printed field is exactly as wide as its columns.
    for (int f = PhoneRecord::Nome; f < PhoneRecord::Obs; ++f)
        full.fields[f] = QString(PhoneRecord::Widths[f], QChar(char16_t(u'0' + f % 10)));
    full[PhoneRecord::Nome] = QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA PEREIRA DA SILVA MOREIRA");
    for (const auto &paper : papers) {
        SCOPED_TRACE(testing::Message() << paper.paper << " margin " << paper.marginMm);
        Fixture f;
        // Replaces the fixture's default answer so that each case sets its own paper and
        // millimetre margins.
        f.prompter.onPrinter = [&](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(f.pdf);
            p.setPageLayout(QPageLayout(QPageSize(paper.paper), QPageLayout::Portrait,
                QMarginsF(paper.marginMm, paper.marginMm, paper.marginMm, paper.marginMm),
                QPageLayout::Millimeter));
        };
        QByteArray bytes;
        for (int n = 1; n <= 10; ++n)
            bytes += full.toBytes();
        f.dir.write("phone.dat", bytes);
        EXPECT_EQ(f.printout.ImprimeCadastro1(), 10);
        // Ten full blocks on the first page, the last page's heading alone on the second.
        ASSERT_EQ(blocksOn(pdfPages(f.pdf).value(0)).size(), 10);

        const QList<PdfPage> pages = pdfBoxes(f.pdf);
        ASSERT_EQ(pages.size(), 2);
        // With a half-point tolerance below for rounding in pdftotext's boxes.
        const double margin = paper.marginMm * MmToPt;
        for (const PdfPage &page : pages) {
            for (const PdfBox &w : page.words) {
                EXPECT_GE(w.xMin, margin - 0.5) << w.text.toStdString();
                EXPECT_LE(w.xMax, page.width - margin + 0.5) << w.text.toStdString();
                EXPECT_LE(w.yMax, page.height - margin + 0.5) << w.text.toStdString();
            }
            // The heading is the page's first line: its centre within 5 mm of the page's.
            const double top = page.words.value(0).yMin;
            // Starting left at the page width and right at zero lets the first heading word set
            // both bounds.
            double left = page.width, right = 0;
            for (const PdfBox &w : page.words) {
                // Words whose top lies within half a point of the first word's top belong to the
                // heading line.
                if (std::abs(w.yMin - top) < 0.5) {
                    left = std::min(left, w.xMin);
                    right = std::max(right, w.xMax);
                }
            }
            EXPECT_EQ(page.words.value(0).text, "DUVANO");
            // A tolerance of 5 mm, about 14.17 pt.
            EXPECT_NEAR((left + right) / 2, page.width / 2, 5 * MmToPt);
        }
        // A field filled to its width fits its columns, so nothing is narrowed at the edge:
        // every word under the (bold) heading has the width of the fitted font, that of the
        // first block's number at column 1, and that font is no smaller than the page needs.
        const QFont font = f.printer.printerFont();
        const double headingTop = pages[0].words.value(0).yMin;
        // The first "1" below the heading line is the first block's record number. Words on the
        // heading line are skipped because the heading is bold and measures differently.
        const auto number = std::find_if(pages[0].words.begin(), pages[0].words.end(),
            [&](const PdfBox &w) { return w.text == "1" && std::abs(w.yMin - headingTop) >= 0.5; });
        ASSERT_NE(number, pages[0].words.end());
        const double fontSize = printedSize(*number, font);
        EXPECT_GE(fontSize, 5.5);
        for (const PdfBox &w : pages[0].words) {
            if (std::abs(w.yMin - headingTop) >= 0.5)
                EXPECT_NEAR(printedSize(w, font), fontSize, fontSize * 0.01) << w.text.toStdString();
        }
    }
}

TEST(PhoneBookPrintout, CancelAndRefusalPrintNothing)
{
    Fixture f;
    f.contacts(3);
    // Each queued false cancels the next printer dialog, so neither call writes the PDF.
    f.prompter.answers.enqueue(false);
    EXPECT_EQ(f.printout.ImprimeCadastro1(), 0);
    f.prompter.answers.enqueue(false);
    EXPECT_FALSE(f.printout.ImprimeCadastro2(1, contact(1)));
    EXPECT_FALSE(QFile::exists(f.pdf));

    // With this CbUser both entry points refuse, each giving the same permission message once, and
    // still no PDF appears.
    f.settings.CbUser = "Junior";
    EXPECT_EQ(f.printout.printPhoneBook(f.settings, f.callLog, f.prompter), 0);
    EXPECT_FALSE(f.printout.printRecordSheet(f.settings, f.callLog, f.prompter, 1, contact(1)));
    EXPECT_EQ(f.prompter.texts(),
        QStringList(2, QString::fromUtf8("Usuário sem permissão para executar essa tarefa")));
    EXPECT_FALSE(QFile::exists(f.pdf));
}

TEST(PhoneBookPrintout, BothWaitWhileTheCallReportHoldsThePrinter)
{
    Fixture f;
    f.contacts(3);
    // While the call log is printing, both entry points return at once with the wait message and
    // never open the printer dialog.
    f.callLog.Printing = true;
    EXPECT_EQ(f.printout.printPhoneBook(f.settings, f.callLog, f.prompter), 0);
    EXPECT_FALSE(f.printout.printRecordSheet(f.settings, f.callLog, f.prompter, 1, contact(1)));
    EXPECT_EQ(f.prompter.texts(),
        QStringList(2, QString::fromUtf8("Aguarde o fim da impressão do relatório de chamadas.")));
    for (const auto &shown : f.prompter.shown)
        EXPECT_NE(shown.kind, "printer") << "no print dialog while the report prints";
    EXPECT_FALSE(QFile::exists(f.pdf));

    f.callLog.Printing = false;
    // Once the flag is cleared, the same call prints all three contacts.
    EXPECT_EQ(f.printout.printPhoneBook(f.settings, f.callLog, f.prompter), 3);
    EXPECT_TRUE(QFile::exists(f.pdf));
}

TEST(PhoneBookPrintout, TheSheetShowsTheContactAsTheEditorHoldsIt)
{
    Fixture f;
    f.contacts(3);
    PhoneRecord shown = contact(2);
    shown[PhoneRecord::Nome] = QStringLiteral("Nome Ainda Não Gravado");
    // The sheet prints the record it is given, so a name changed only in memory appears on paper
    // instead of the stored one.
    ASSERT_TRUE(f.printout.printRecordSheet(f.settings, f.callLog, f.prompter, 2, shown));
    const QStringList lines = textLines(pdfPages(f.pdf).value(0));
    EXPECT_EQ(lines.value(2).simplified(), QString::fromUtf8("2 Nome Ainda Não Gravado - Pessoa"));
    EXPECT_TRUE(f.prompter.texts().isEmpty());
}

TEST(PhoneBookPrintout, AnUnwritablePrinterIsSaid)
{
    Fixture f;
    f.contacts(2);
    // The output path sits in a folder that does not exist, so writing the PDF fails.
    f.prompter.onPrinter = [&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(f.dir.file("no-such-folder/agenda.pdf"));
    };
    EXPECT_EQ(f.printout.printPhoneBook(f.settings, f.callLog, f.prompter), 0)
        << "the editor stays where it is";
    EXPECT_TRUE(f.printout.printFailed());
    EXPECT_EQ(f.prompter.texts(), QStringList {QString::fromUtf8("A impressão não pôde ser concluída.")});
}

// With numbers formatted the phones read as people write them, unless the six of a contact
// would then run past the sheet's edge: that contact's line keeps them as stored.
TEST(PhoneBookPrintout, FormattedPhonesWhileTheLineFits)
{
    Fixture f;
    f.printout.setFormatNumbers(true);
    PhoneRecord some = contact(1);
    some[PhoneRecord::LFone3] = QStringLiteral("08001234567");
    some[PhoneRecord::LFone4] = QStringLiteral("(11) 5555-0000");
    // "1133334401" is read as "(11) 3333-4401" and the 0800 number is grouped, while "2244" and
    // the already formatted number stay as they are. The two empty fields leave trailing dashes.
    EXPECT_EQ(f.printout.phonesLine(some).simplified(),
        "Telefones: (11) 3333-4401 - 2244 - 0800 123 4567 - (11) 5555-0000 - -");

    PhoneRecord six = contact(2);
    for (int k = 0; k < 6; ++k)
        six.fields[PhoneRecord::LFone1 + k] = QStringLiteral("1198765432%1").arg(k);
    // Six formatted eleven-digit numbers would run past the sheet's edge, so the whole line keeps
    // them as stored.
    EXPECT_EQ(f.printout.phonesLine(six).simplified(),
        "Telefones: 11987654320 - 11987654321 - 11987654322 - 11987654323 - 11987654324 - 11987654325");
    six[PhoneRecord::LFone6].clear();
    // With the sixth phone cleared the line fits again, and formatting returns.
    EXPECT_TRUE(f.printout.phonesLine(six).startsWith("Telefones: (11) 98765-4320 - "));

    f.printout.setFormatNumbers(false);
    EXPECT_EQ(f.printout.phonesLine(some).simplified(),
        "Telefones: 1133334401 - 2244 - 08001234567 - (11) 5555-0000 - -");

    // On paper, on A4 with wide margins: every word inside the printable area.
    f.printout.setFormatNumbers(true);
    f.prompter.onPrinter = [&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(f.pdf);
        p.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(25, 25, 25, 25), QPageLayout::Millimeter));
    };
    // The record printed here has only five phones, since the sixth was cleared above, so its
    // formatted line must still fit within the 25 mm margins.
    ASSERT_TRUE(f.printout.ImprimeCadastro2(2, six));
    EXPECT_TRUE(pdfPages(f.pdf).value(0).contains("(11) 98765-4324"));
    const QList<PdfPage> pages = pdfBoxes(f.pdf);
    ASSERT_EQ(pages.size(), 1);
    // About 70.87 pt, the 25 mm margin in points.
    const double margin = 25 * 72 / 25.4;
    for (const PdfBox &w : pages[0].words)
        EXPECT_LE(w.xMax, pages[0].width - margin + 0.5) << w.text.toStdString();
}

} // namespace
