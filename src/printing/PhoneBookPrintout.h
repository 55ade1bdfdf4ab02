#pragma once

#include <QString>

class ColumnPrinter;
class PrinterSelection;
class Prompter;
struct LiveSettings;
struct PhoneRecord;

// The phone-book printouts of the editor's menu, read from phone.dat: the summary of every
// contact ten a page ("Imprimir Agenda") and one contact's sheet ("Imprimir Ficha").
class PhoneBookPrintout
{
public:
    static constexpr int ContactsPerPage = 10;

    PhoneBookPrintout(QString phoneDatPath, PrinterSelection &printer);

    // Summary: every record 1..RecordCount. Returns the last record printed (the editor then
    // shows it), 0 when the dialog was cancelled and nothing was printed.
    int ImprimeCadastro1();
    // The sheet of one record; false when cancelled.
    bool ImprimeCadastro2(int record);

    // The editor's menu entries: the level check, then the printout. They return what the
    // printouts return (0 / false when refused).
    int printPhoneBook(const LiveSettings &settings, Prompter &prompter);
    bool printRecordSheet(const LiveSettings &settings, Prompter &prompter, int currentRecord);

    // Column of the centred heading: (120 - its length) / 2, rounded.
    static int headingColumn();

    // Number of records of phone.dat now (at least 1).
    int recordCount() const;
    // True when the last printout could not be written to the printer.
    bool printFailed() const { return m_printFailed; }

private:
    PhoneRecord read(int record) const;
    void printHeading(ColumnPrinter &out) const;
    void printBlock(ColumnPrinter &out, int record, const PhoneRecord &r) const;

    QString m_path;
    PrinterSelection &m_printer;
    bool m_printFailed = false;
};
