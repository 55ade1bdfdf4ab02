#pragma once

#include "app/ProgramState.h"
#include "app/widgets/DuvCid.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "common/UrlOpener.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

// The program as main() starts it, offscreen: its state and main window in a program folder
// holding a copy of a phone book, and when given, the call files of callFilesDir (linked; today's
// daily log copied, as the program writes to it). Com1 leads nowhere, so no serial port is
// touched; the open dialog answers with the file set by loadCallLog().
class ProgramWindow
{
public:
    explicit ProgramWindow(const QString &phoneBookDir, const QString &callFilesDir = QString());
    ~ProgramWindow();

    DuvCid &window() { return *m_window; }
    ProgramState &state() { return *m_state; }
    // From the start until the phone book's index answered a lookup, in ms.
    double startMs() const { return m_startMs; }

    struct LoadTimes {
        double allRowsMs = -1; // the load finished and the view painted after it
        double firstRowsMs = -1; // the view first painted with rows in it
        int rows = 0;
    };
    // "Arquivos" -> "Ler" on this file, through the event loop until every row is in and
    // the view has painted.
    LoadTimes loadCallLog(const QString &path);
    // "Arquivos" -> "Limpa", and the empty list painted.
    void clearCallList();
    // Runs the event loop until the call list has painted once.
    bool waitForPaint();

private:
    class AnsweringPrompter;
    class NoOpener;

    QTemporaryDir m_dir;
    SystemClock m_clock;
    std::unique_ptr<AnsweringPrompter> m_prompter;
    std::unique_ptr<NoOpener> m_opener;
    std::unique_ptr<ProgramState> m_state;
    std::unique_ptr<DuvCid> m_window;
    double m_startMs = 0;
};

// Resident memory of this process in KiB, from /proc.
qint64 residentKiB();
