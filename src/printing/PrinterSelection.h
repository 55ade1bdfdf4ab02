#pragma once

#include <QFont>

class QPagedPaintDevice;

// The printer selection every printout starts with: the print dialog preset with the
// current printer. The windows implement it over QPrinter; tests over a PDF writer.
class PrinterSelection
{
public:
    virtual ~PrinterSelection() = default;

    // Shows the dialog. The device to print on when the user confirms (it stays the current
    // printer for the next printout), nullptr when cancelled.
    virtual QPagedPaintDevice *ShowPrinter() = 0;
    // The font the printer prints in after a confirmed selection.
    virtual QFont printerFont() const = 0;
};
