#include "printing/CallReport.h"

#include "calllog/CallListModel.h"
#include "calllog/CallLogLoader.h"
#include "calllog/CallLogReader.h"
#include "common/PhoneFormat.h"
#include "common/Prompter.h"
#include "phonebook/PhoneRecord.h"
#include "printing/ColumnPrinter.h"
#include "printing/PrintMessages.h"
#include "printing/PrinterSelection.h"
#include "settings/DeskSettings.h"
#include "settings/LiveSettings.h"
#include "settings/UserLevel.h"

#include <QElapsedTimer>
#include <QFile>

namespace {

// Print columns of the report, counted from 1.
enum ReportColumn {
    NumberCol = 1,
    TipCol = 10,
    LtCol = 15,
    PhoneCol = 22,
    DateCol = 42,
    TimeCol = 52,
    DurationCol = 60,
    NameCol = 72
};

// The widest line is a call whose name fills the phone book's name field; a full page is the
// four heading lines and its calls.
constexpr ColumnPrinter::PageShape ReportShape {
    NameCol - 1 + PhoneRecord::Widths[PhoneRecord::Nome], 4 + CallReport::CallsPerPage};

} // namespace

CallReport::CallReport(CallListModel &model, CallLogState &state, const LiveSettings &settings,
    Prompter &prompter, PrinterSelection &printer, NameLookup lookup, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_state(state)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_printer(printer)
    , m_lookup(std::move(lookup))
{
    m_printTimer.setInterval(0);
    connect(&m_printTimer, &QTimer::timeout, this, &CallReport::printBatch);
}

CallReport::~CallReport()
{
    if (isPrinting())
        m_state.Printing = false;
}

QString CallReport::formatNumber(const QString &number)
{
    if (number.size() <= 8)
        return number;
    return u'(' + number.left(number.size() - 8) + QStringLiteral(") ") + number.right(8);
}

QString CallReport::printedNumber(const QString &number, bool formatted)
{
    if (!formatted)
        return formatNumber(number);
    const QString shown = formatPhoneNumber(number);
    return shown.size() < DateCol - PhoneCol ? shown : number;
}

QString CallReport::title(const QString &chosenFile)
{
    return PrintMessages::ReportTitle + QStringLiteral("....") + chosenFile.right(40);
}

void CallReport::printReport()
{
    if (UserLevel::isJunior(m_settings)) {
        m_prompter.warn(UserLevel::NoPermission);
        return;
    }
    ImprimeRelatorio();
}

void CallReport::ImprimeRelatorio()
{
    if (isPrinting())
        return;
    if (m_loader && m_loader->isLoading())
        m_loader->finish();
    // The call list is replaced only once a report really starts: a refusal, a file gone or a
    // cancelled print dialog leave on screen the calls the user was looking at.
    if (m_state.ChosenFile.isEmpty()) {
        m_prompter.warn(PrintMessages::ReadFirst);
        return;
    }
    m_file = std::make_unique<QFile>(m_state.ChosenFile);
    if (!m_file->open(QIODevice::ReadOnly)) {
        m_prompter.warn(PrintMessages::CannotRead.arg(m_state.ChosenFile, m_file->errorString()));
        closeFile();
        m_state.ChosenFile.clear();
        return;
    }
    QPagedPaintDevice *device = m_printer.ShowPrinter();
    if (!device) {
        // Cancelled: nothing printed and nothing changed, so "Imprimir" can be chosen again.
        closeFile();
        return;
    }
    auto out = std::make_unique<ColumnPrinter>(device, m_printer.printerFont(), ReportShape);
    if (!out->isActive()) {
        // The printer cannot be written (no folder for the PDF, a printer gone): the list and
        // the chosen file stay as they were, so "Imprimir" can be tried again on another one.
        closeFile();
        m_prompter.warn(PrintMessages::PrintFailed);
        return;
    }
    m_model.clear();
    m_reader = std::make_unique<CallLogReader>(m_file.get());
    m_out = std::move(out);
    m_state.Printing = true;
    m_formatted = m_desk && m_desk->formatNumbers;
    m_remaining = m_state.RowCount;
    m_total = m_state.RowCount;
    m_pageLines = 0;
    m_printed = 0;
    m_state.RowCount = 0;
    printHeading();
    printCalls(500, m_batchMillis);
    if (isPrinting())
        m_printTimer.start();
}

bool CallReport::renderPreview(PrinterSelection &preview)
{
    if (isPrinting())
        return false;
    if (m_state.ChosenFile.isEmpty()) {
        m_prompter.warn(PrintMessages::ReadFirst);
        return false;
    }
    if (m_loader && m_loader->isLoading())
        m_loader->finish();
    m_file = std::make_unique<QFile>(m_state.ChosenFile);
    QPagedPaintDevice *device = nullptr;
    if (!m_file->open(QIODevice::ReadOnly)) {
        m_prompter.warn(PrintMessages::CannotRead.arg(m_state.ChosenFile, m_file->errorString()));
    } else {
        device = preview.ShowPrinter();
    }
    if (!device) {
        closeFile();
        return false;
    }
    m_previewOnly = true;
    m_formatted = m_desk && m_desk->formatNumbers;
    m_reader = std::make_unique<CallLogReader>(m_file.get());
    m_out = std::make_unique<ColumnPrinter>(device, preview.printerFont(), ReportShape);
    m_remaining = m_state.RowCount;
    m_total = m_state.RowCount;
    m_pageLines = 0;
    m_printed = 0;
    printHeading();
    while (isPrinting())
        printCalls(-1, 1000);
    m_previewOnly = false;
    return m_previewOk;
}

void CallReport::printHeading()
{
    m_out->print(1, title(m_state.ChosenFile));
    m_out->endLine();
    m_out->print(1, ColumnPrinter::rule(160, u'-'));
    m_out->endLine();
    m_out->print(TipCol, QStringLiteral("TIP"));
    m_out->print(LtCol, QStringLiteral("LT"));
    m_out->print(PhoneCol, QStringLiteral("No.TELEFONE"));
    m_out->print(DateCol, QStringLiteral("DATA"));
    m_out->print(TimeCol, QStringLiteral("HORA"));
    m_out->print(DurationCol, QStringLiteral("TEMPO"));
    m_out->print(NameCol, QStringLiteral("NOME"));
    m_out->endLine();
    m_out->print(1, ColumnPrinter::rule(160, u'-'));
    m_out->endLine();
}

void CallReport::printBatch()
{
    if (isPrinting())
        printCalls(-1, m_batchMillis);
}

void CallReport::finish()
{
    while (isPrinting())
        printCalls(-1, 1000);
}

void CallReport::printCalls(int maxCalls, int millis)
{
    QElapsedTimer clock;
    clock.start();
    QList<CallListModel::Row> rows;
    CallLogRecord rec;
    int count = 0;
    bool ended = false;
    while (m_remaining > 0) {
        // A file that became shorter since it was read ends the report at its last call
        // instead of printing that call again up to the old count.
        const int fields = m_reader->readRecord(rec);
        if (fields == 0) {
            ended = true;
            break;
        }
        if (m_pageLines == CallsPerPage) {
            // The next page starts with the call that needs it, so a report of exactly 62
            // calls does not end on a page of headings alone.
            m_out->newPage();
            printHeading();
            m_pageLines = 0;
        }
        --m_remaining;
        ++m_pageLines;
        ++m_printed;
        QString name = m_lookup ? m_lookup(rec.number) : QStringLiteral("-");
        if (name.isEmpty())
            name = QStringLiteral("-");
        const QString number = printedNumber(rec.number, m_formatted);
        if (!m_previewOnly) {
            // With numbers formatted the list keeps the digits and formats them itself.
            rows.append({QString::number(1000 + m_printed), rec.direction, rec.line,
                m_formatted ? rec.number : number, name, rec.date, rec.time, rec.duration});
        }

        m_out->print(NumberCol, ColumnPrinter::number(m_printed));
        m_out->print(TipCol, rec.direction);
        m_out->print(LtCol, rec.line);
        m_out->print(PhoneCol, number);
        m_out->print(DateCol, rec.date);
        m_out->print(TimeCol, rec.time);
        m_out->print(DurationCol, rec.duration);
        m_out->print(NameCol, name);
        m_out->endLine();
        ++count;
        if (fields < CallLogReader::FieldCount) {
            ended = true;
            break;
        }
        if (maxCalls > 0 && count >= maxCalls)
            break;
        if ((count & 255) == 0 && clock.elapsed() >= millis)
            break;
    }
    if (!m_previewOnly) {
        m_state.RowCount = m_printed;
        m_model.appendRows(rows);
        emit progress(m_printed, m_total);
    }
    if (ended || m_remaining == 0)
        end();
}

void CallReport::end()
{
    m_printTimer.stop();
    const bool ok = m_out->endDocument();
    m_out.reset();
    m_reader.reset();
    closeFile();
    if (m_previewOnly) {
        // A preview changes nothing: the file stays chosen and the list as it is.
        m_previewOk = ok;
        return;
    }
    m_state.ChosenFile.clear();
    m_state.Printing = false;
    if (!ok)
        m_prompter.warn(PrintMessages::PrintFailed);
    emit finished(ok, m_state.RowCount);
}

void CallReport::closeFile()
{
    m_file.reset();
}
