#include "printing/widgets/CurrentPrinter.h"

#include "common/Prompter.h"

#include <QPrintPreviewDialog>
#include <QPrinterInfo>

namespace {

// The preview's printer handed to a printout as its selection.
class PreviewSelection final : public PrinterSelection
{
public:
    PreviewSelection(QPrinter *printer, QFont font)
        : m_printer(printer)
        , m_font(std::move(font))
    {
    }
    QPagedPaintDevice *ShowPrinter() override { return m_printer; }
    QFont printerFont() const override { return m_font; }

private:
    QPrinter *m_printer;
    QFont m_font;
};

} // namespace

CurrentPrinter::CurrentPrinter(Prompter &prompter)
    : m_prompter(prompter)
{
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPointSize(10);
}

void CurrentPrinter::copySettings(const QPrinter &from, QPrinter &to)
{
    if (from.outputFormat() == QPrinter::PdfFormat) {
        to.setOutputFormat(QPrinter::PdfFormat);
    } else {
        // The chosen name is compared in upper case: a printer whose name differs only in
        // letter case is still found (the last match wins). A name no installed printer has
        // is taken as it is.
        const QString wanted = from.printerName().toUpper();
        if (to.printerName() != wanted || to.outputFormat() != QPrinter::NativeFormat) {
            QString match = from.printerName();
            for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
                if (info.printerName().toUpper() == wanted)
                    match = info.printerName();
            }
            to.setPrinterName(match);
        }
    }
    to.setOutputFileName(from.outputFileName());
    to.setCopyCount(from.copyCount());
    to.setDuplex(from.duplex());
    to.setPageLayout(from.pageLayout()); // orientation, paper size, margins
    to.setResolution(from.resolution());
    to.setColorMode(from.colorMode());
    to.setPaperSource(from.paperSource());
    to.setFullPage(from.fullPage());
    to.setDocName(from.docName());
}

QPagedPaintDevice *CurrentPrinter::ShowPrinter()
{
    m_workText = QStringLiteral("1");
    // The dialog edits a copy, so that Cancel leaves the current printer as it was.
    QPrinter chosen(QPrinter::HighResolution);
    copySettings(m_printer, chosen);
    if (!m_prompter.choosePrinter(chosen))
        return nullptr;
    m_workText = QStringLiteral("5");
    copySettings(chosen, m_printer);
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPointSize(10);
    return &m_printer;
}

void CurrentPrinter::preview(QWidget *parent, const std::function<void(PrinterSelection &)> &printout)
{
    QPrintPreviewDialog dialog(&m_printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *printer) {
        PreviewSelection selection(printer, m_font);
        printout(selection);
    });
    dialog.exec();
}
