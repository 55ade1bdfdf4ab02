#pragma once

#include "printing/PrinterSelection.h"

#include <QFont>
#include <QPrinter>
#include <QString>

#include <functional>

class Prompter;
class QWidget;

// The program's current printer: shown in the print dialog before every printout and kept,
// with the options chosen there, for the next one. With no printer installed the dialog
// still offers printing to a PDF file.
class CurrentPrinter final : public PrinterSelection
{
public:
    explicit CurrentPrinter(Prompter &prompter);

    // The print dialog preset with the current printer. Confirmed: the chosen printer and
    // its options become current, WorkText "5", font Arial 10. Cancelled: nothing changes,
    // WorkText "1".
    QPagedPaintDevice *ShowPrinter() override;
    QFont printerFont() const override { return m_font; }

    QPrinter &printer() { return m_printer; }
    QString WorkText() const { return m_workText; }

    // A page preview of a printout on the current printer (it may print from the preview).
    // printout paints through the selection it is given; it may be run more than once.
    void preview(QWidget *parent, const std::function<void(PrinterSelection &)> &printout);

    // Copies the printer, its options and its output target from one printer to another.
    static void copySettings(const QPrinter &from, QPrinter &to);

private:
    Prompter &m_prompter;
    QPrinter m_printer {QPrinter::HighResolution};
    QFont m_font;
    QString m_workText = QStringLiteral("1");
};
