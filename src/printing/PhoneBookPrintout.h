#pragma once

#include <QString>

class ColumnPrinter;
class PhoneBookStore;
struct CallLogState;
class PrinterSelection;
class Prompter;
struct LiveSettings;
struct PhoneRecord;

// The phone-book printouts of the editor's menu, read from the contacts' store: the summary of every
// contact ten a page ("Imprimir Agenda") and one contact's sheet ("Imprimir Ficha").
class PhoneBookPrintout
{
public:
    static constexpr int ContactsPerPage = 10;

    PhoneBookPrintout(PhoneBookStore &store, PrinterSelection &printer);

    // Summary: every record 1..RecordCount. Returns the last record printed (the editor then
    // shows it), 0 when the dialog was cancelled or the printer could not be written.
    int ImprimeCadastro1();
    // The sheet of the contact as the editor shows it, under its record number; false when
    // cancelled.
    bool ImprimeCadastro2(int record, const PhoneRecord &shown);

    // The editor's menu entries: the level check, a wait while the call report still holds
    // the printer, then the printout, and a message when it could not be written. They
    // return what the printouts return (0 / false when refused).
    int printPhoneBook(const LiveSettings &settings, const CallLogState &callLog, Prompter &prompter);
    bool printRecordSheet(const LiveSettings &settings, const CallLogState &callLog, Prompter &prompter,
        int currentRecord, const PhoneRecord &shown);

    // Phones printed as people write them ("(11) 3333-4444") while the line of a contact's
    // phones still fits the sheet; as stored otherwise.
    void setFormatNumbers(bool on) { m_formatNumbers = on; }
    // The phones line of a contact's block.
    QString phonesLine(const PhoneRecord &r) const;

    // Number of records of the store now (at least 1).
    int recordCount() const;
    // True when the last printout could not be written to the printer.
    bool printFailed() const { return m_printFailed; }

private:
    bool refused(const LiveSettings &settings, const CallLogState &callLog, Prompter &prompter) const;
    PhoneRecord read(int record) const;
    void printHeading(ColumnPrinter &out) const;
    void printBlock(ColumnPrinter &out, int record, const PhoneRecord &r) const;

    PhoneBookStore &m_store;
    PrinterSelection &m_printer;
    bool m_printFailed = false;
    bool m_formatNumbers = false;
};
