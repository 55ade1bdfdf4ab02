#pragma once

#include "history/BackgroundQuery.h"

#include <QWidget>

#include <initializer_list>

class BusyIndicator;
class Clock;
class HistoryIndex;
class PeriodPicker;
class PrinterSelection;
class Prompter;
class QFileSystemWatcher;
class QLabel;
class QLayout;
class QPushButton;
class QTimer;

// What the history and statistics windows share: the period picker, the filtering or counting
// off the window's thread behind a busy bar, the sentence of what the call files left out,
// "Atualizar", and the following of the program folder while the window is open (a download or
// a daily log that appears there is read in). A window makes its own controls, says what one
// run does (job()) and calls refresh() once it is built.
class HistoryWindowBase : public QWidget
{
    Q_OBJECT

public:
    ~HistoryWindowBase() override;

    // Takes the calls as they stand now and filters or counts them again.
    void refresh();
    // "Atualizar": reads the program folder again, then refreshes.
    void reload();
    // Also while the history is still loading.
    bool isWorking() const;
    // Waits until the run now under way has been shown (tests, screenshots), the history's
    // load first when it is under way.
    void waitUntilShown();

protected:
    HistoryWindowBase(HistoryIndex &index, const Clock &clock, Prompter &prompter, PrinterSelection &printer,
        QWidget *parent);

    // One run over the calls as they stand and the controls as they are set now.
    virtual BackgroundQuery::Job job() = 0;
    // Starts a run: now, or when the one under way ends.
    void schedule();
    // Starts a run after a pause in typing.
    void scheduleAfterTyping();
    // A printout going on in the background keeps the busy bar shown.
    void setPrinting(bool printing);
    QDate today() const;

    // The window's layout: the rows of controls, the body, the sentence of what was left out,
    // then one row with the summary, the busy bar, "Atualizar", the window's own buttons and
    // "Fechar".
    void arrange(std::initializer_list<QLayout *> controls, QWidget *body, QLabel *summary,
        std::initializer_list<QPushButton *> buttons);

    HistoryIndex &m_index;
    const Clock &m_clock;
    Prompter &m_prompter;
    PrinterSelection &m_printer;
    PeriodPicker *m_period;

private:
    void folderTouched();
    void showBusy();

    QLabel *m_skipped;
    BusyIndicator *m_busy;
    QTimer *m_typing;
    QFileSystemWatcher *m_folderWatch;
    QTimer *m_settle; // a download is written as a temporary file, then renamed
    BackgroundQuery m_query;
    bool m_printing = false;
    bool m_built = false; // from the first refresh() on
};
