/*
 * Checks how CurrentPrinter keeps one printer across printouts and asks a ScriptedPrompter for the
 * print dialog. Confirming through ShowPrinter copies every option chosen in the dialog onto the
 * held printer and returns that printer. Cancelling returns null and leaves the held printer
 * unchanged. preview instead hands the print callback a selection that paints on the preview's own
 * device without asking the prompter.
 */
#include "printing/widgets/CurrentPrinter.h"

#include "printing/ColumnPrinter.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPageLayout>
#include <QTimer>
#include <QWidget>

namespace {

TEST(CurrentPrinter, ConfirmKeepsTheChosenOptionsForTheNextPrintout)
{
    ScriptedPrompter prompter;
    CurrentPrinter current(prompter);
    current.printer().setCopyCount(2);
    int presetCopies = 0;
    // onPrinter runs while the dialog is shown. It records the copy count the dialog opens with,
    // so the assertion below can see that the dialog was seeded from the held printer (2). It then
    // changes every option a user could pick.
    prompter.onPrinter = [&](QPrinter &p) {
        presetCopies = p.copyCount();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName("/tmp/escolhido.pdf");
        p.setCopyCount(3);
        p.setDuplex(QPrinter::DuplexLongSide);
        p.setPageOrientation(QPageLayout::Landscape);
        p.setPageSize(QPageSize(QPageSize::Legal));
        p.setColorMode(QPrinter::GrayScale);
        p.setResolution(300);
    };

    QPagedPaintDevice *device = current.ShowPrinter();

    EXPECT_EQ(presetCopies, 2); // the dialog opens on the current printer
    // ShowPrinter hands back the held printer itself, so later printouts reuse the options picked
    // here.
    ASSERT_EQ(device, &current.printer());
    EXPECT_EQ(current.WorkText(), "5");
    const QPrinter &p = current.printer();
    EXPECT_EQ(p.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(p.outputFileName(), "/tmp/escolhido.pdf");
    EXPECT_EQ(p.copyCount(), 3);
    // (Duplex is copied too, but a PDF printer always reports none.)
    EXPECT_EQ(p.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(p.pageLayout().pageSize().id(), QPageSize::Legal);
    EXPECT_EQ(p.colorMode(), QPrinter::GrayScale);
    EXPECT_EQ(p.resolution(), 300);
    EXPECT_EQ(current.printerFont().family(), "Arial");
    EXPECT_EQ(current.printerFont().pointSize(), 10);
}

TEST(CurrentPrinter, CancelLeavesThePrinterAsItWas)
{
    ScriptedPrompter prompter;
    CurrentPrinter current(prompter);
    current.printer().setCopyCount(2);
    QFont font("Courier");
    // The next dialog answer is a cancel, so ShowPrinter must return null.
    prompter.answers.enqueue(false);

    EXPECT_EQ(current.ShowPrinter(), nullptr);
    EXPECT_EQ(current.WorkText(), "1");
    EXPECT_EQ(current.printer().copyCount(), 2);
    // A cancelled dialog is still recorded as one shown dialog of kind "printer".
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, "printer");
}

TEST(CurrentPrinter, PreviewPaintsThePrintoutOnThePreviewsPrinter)
{
    ScriptedPrompter prompter;
    CurrentPrinter current(prompter);
    int painted = 0;
    // The zero-delay timer only fires once an event loop runs, which here is the preview's modal
    // loop. Closing that dialog lets preview return instead of waiting for a user.
    QTimer::singleShot(0, [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    current.preview(nullptr, [&](PrinterSelection &selection) {
        QPagedPaintDevice *device = selection.ShowPrinter();
        ASSERT_NE(device, nullptr);
        ColumnPrinter out(device, selection.printerFont(), {120, 62});
        out.print(10, QStringLiteral("Visualização"));
        EXPECT_TRUE(out.endDocument());
        ++painted;
    });
    // At least once, because the preview may repaint more than once.
    EXPECT_GE(painted, 1);
    // The preview asks no dialog of its own.
    EXPECT_TRUE(prompter.shown.isEmpty());
}

} // namespace
