#pragma once

#include "common/NameLookup.h"
#include "history/HistoryFilter.h"
#include "history/HistoryTableModel.h"
#include "history/widgets/HistoryWindowBase.h"

class HistoryPrintJob;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

// "Histórico de chamadas": every call of the history, newest first, filtered by period,
// direction, line, number and name; the count shown, a double-click asks for the caller card,
// export of what is shown to CSV and printing. The filtering runs off the window's thread.
// While it is open it follows the program folder: a download or a daily log that appears there
// is read in, and "Atualizar" reads the whole folder again.
class HistoryWindow final : public HistoryWindowBase
{
    Q_OBJECT

public:
    HistoryWindow(HistoryIndex &index, const Clock &clock, Prompter &prompter, PrinterSelection &printer,
        QWidget *parent = nullptr);
    ~HistoryWindow() override;

    // How numbers are shown (the desk's number display setting); formatted by default.
    void setNumberFormat(std::function<QString(const QString &)> format);

    // The phone book, for calls logged without a name that it knows now.
    void setNameLookup(NameLookup lookup);

    // The filter as the controls set it, on the clock's day.
    HistoryFilter filter() const;
    // Every call of the clock's day ("Chamadas de hoje"): the period on today, the other
    // filters let go.
    void showToday();

    // Writes what is shown to path; false with the reason told through the prompter.
    bool exportCsv(const QString &path);
    // "Exportar CSV...": asks where, then exports.
    void exportCsvAsked();
    // Prints what is shown, in batches while the window goes on.
    void print();
    bool isPrinting() const { return m_printJob != nullptr; }

    HistoryTableModel &model() { return m_model; }
    QString countText() const;

signals:
    void cardRequested(const QString &number);
    // The calls of a filtering are in the table.
    void shown(int count);

private:
    BackgroundQuery::Job job() override;

    HistoryTableModel m_model;
    HistoryPrintJob *m_printJob = nullptr;

    QComboBox *m_direction;
    QComboBox *m_line;
    QLineEdit *m_number;
    QLineEdit *m_name;
    QTableView *m_view;
    QLabel *m_count;
};
