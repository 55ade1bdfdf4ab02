/*
 * Prints the phone book from the contacts' store through a ColumnPrinter fitted to a 120-column,
 * 62-line page: every record in blocks of ten a page under a centred heading, or one contact's
 * block under that heading. The menu entries first refuse a junior user or a call report still
 * printing, then run the printout and warn when the printer could not be written. m_printFailed
 * carries that outcome from the printout to the entry and to printFailed().
 */
#include "printing/PhoneBookPrintout.h"

#include "calllog/CallLogMessages.h"
#include "calllog/CallLogState.h"
#include "common/PhoneFormat.h"
#include "common/Prompter.h"
#include "phonebook/PhoneBookStore.h"
#include "phonebook/PhoneRecord.h"
#include "printing/ColumnPrinter.h"
#include "printing/PrintMessages.h"
#include "printing/PrinterSelection.h"
#include "settings/UserLevel.h"

namespace {

// Every line of a block starts at this column except its record number, which sits at column 1.
constexpr int BlockColumn = 10;
// The underline under the heading and under each block is 90 characters long.
constexpr int RuleWidth = 90;
// The page is 120 columns wide, the heading centred on it; a full page is the heading and
// ten six-line blocks.
constexpr ColumnPrinter::PageShape SheetShape {120, 2 + 6 * PhoneBookPrintout::ContactsPerPage};

} // namespace

PhoneBookPrintout::PhoneBookPrintout(PhoneBookStore &store, PrinterSelection &printer)
    : m_store(store)
    , m_printer(printer)
{
}

int PhoneBookPrintout::recordCount() const
{
    return m_store.recordCount();
}

PhoneRecord PhoneBookPrintout::read(int record) const
{
    // A number below 1 gives a record built from no bytes instead of reading the store.
    if (record < 1)
        return PhoneRecord::fromBytes({});
    return m_store.read(record);
}

void PhoneBookPrintout::printHeading(ColumnPrinter &out) const
{
    out.setBold(true);
    out.printCentred(PrintMessages::SummaryHeading);
    out.setBold(false);
    out.endLine();
    out.print(BlockColumn, ColumnPrinter::rule(RuleWidth, u'_'));
    out.endLine();
}

void PhoneBookPrintout::printBlock(ColumnPrinter &out, int record, const PhoneRecord &r) const
{
    using F = PhoneRecord;
    const QString dash = QStringLiteral(" - ");
    // Each block opens with a blank line, so it takes six lines: blank, name, address, postcode
    // and city, phones, rule.
    out.endLine();
    out.print(1, ColumnPrinter::number(record));
    out.print(BlockColumn, r[F::Nome] + dash + r[F::Contato]);
    out.endLine();
    out.print(BlockColumn, r[F::Endereco] + dash + r[F::Bairro]);
    out.endLine();
    out.print(BlockColumn,
        QStringLiteral(" cep:") + r[F::Cepe] + QStringLiteral("   ") + r[F::Cidade] + dash + r[F::Uf]);
    out.endLine();
    out.print(BlockColumn, phonesLine(r));
    out.endLine();
    out.print(BlockColumn, ColumnPrinter::rule(RuleWidth, u'_'));
    out.endLine();
}

QString PhoneBookPrintout::phonesLine(const PhoneRecord &r) const
{
    const QString dash = QStringLiteral(" - ");
    QStringList phones, formatted;
    // Both lists take all six slots, empty ones too, so each joined line always has five
    // separators.
    for (int k = 1; k <= 6; ++k) {
        phones.append(r.phone(k));
        formatted.append(formatPhoneNumber(r.phone(k)));
    }
    const QString caption = QStringLiteral("Telefones: ");
    // The limit is 120 - 10 + 1 = 111 characters, the columns from BlockColumn to the sheet's last
    // one.
    const QString shown = caption + formatted.join(dash);
    // Six long numbers formatted would run off the sheet: then all of them as stored.
    if (m_formatNumbers && shown.size() <= SheetShape.columns - BlockColumn + 1)
        return shown;
    return caption + phones.join(dash);
}

int PhoneBookPrintout::ImprimeCadastro1()
{
    m_printFailed = false;
    const int count = recordCount();
    QPagedPaintDevice *device = m_printer.ShowPrinter();
    if (!device)
        return 0;
    ColumnPrinter out(device, m_printer.printerFont(), SheetShape);
    if (!out.isActive()) {
        // Nothing could be printed: the editor stays on the contact it shows.
        m_printFailed = true;
        return 0;
    }
    // full is count rounded down to whole pages: with 25 records full is 20, so two full pages are
    // printed and the last page holds 21 to 25.
    const int full = count / ContactsPerPage * ContactsPerPage;
    // last is returned as 1 when no block is printed.
    int last = 1;
    for (int first = 1; first <= full; first += ContactsPerPage) {
        printHeading(out);
        for (int k = 0; k < ContactsPerPage; ++k) {
            last = first + k;
            printBlock(out, last, read(last));
        }
        // Each full page is closed here, so with exactly 20 records the final heading stands alone
        // on a third page.
        out.newPage();
    }
    // The last page always has its heading, also when no contact is left for it.
    printHeading(out);
    for (int n = full + 1; n <= count; ++n) {
        last = n;
        printBlock(out, n, read(n));
    }
    // A failed write still returns the last record printed; the entry then warns.
    m_printFailed = !out.endDocument();
    return last;
}

bool PhoneBookPrintout::ImprimeCadastro2(int record, const PhoneRecord &shown)
{
    m_printFailed = false;
    QPagedPaintDevice *device = m_printer.ShowPrinter();
    if (!device)
        return false;
    ColumnPrinter out(device, m_printer.printerFont(), SheetShape);
    printHeading(out);
    printBlock(out, record, shown);
    m_printFailed = !out.endDocument();
    return !m_printFailed;
}

bool PhoneBookPrintout::refused(
    const LiveSettings &settings, const CallLogState &callLog, Prompter &prompter) const
{
    // The level is checked first, so a junior user gets the permission message even while a report
    // prints.
    if (UserLevel::isJunior(settings)) {
        prompter.warn(UserLevel::NoPermission);
        return true;
    }
    // The call report prints in batches on the same printer; a second document on it now
    // would be painted into the report.
    if (callLog.Printing) {
        prompter.warn(CallLogMessages::WaitForPrinting);
        return true;
    }
    return false;
}

int PhoneBookPrintout::printPhoneBook(
    const LiveSettings &settings, const CallLogState &callLog, Prompter &prompter)
{
    if (refused(settings, callLog, prompter))
        return 0;
    const int last = ImprimeCadastro1();
    // The printout resets m_printFailed first, so a cancelled dialog leaves it false and only a
    // failed write warns.
    if (m_printFailed)
        prompter.warn(PrintMessages::PrintFailed);
    return last;
}

bool PhoneBookPrintout::printRecordSheet(const LiveSettings &settings, const CallLogState &callLog,
    Prompter &prompter, int currentRecord, const PhoneRecord &shown)
{
    if (refused(settings, callLog, prompter))
        return false;
    const bool printed = ImprimeCadastro2(currentRecord, shown);
    if (m_printFailed)
        prompter.warn(PrintMessages::PrintFailed);
    return printed;
}
