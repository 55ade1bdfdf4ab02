#pragma once

#include "ServicePrompter.h"
#include "SystemdNotifier.h"

#include "app/ProgramState.h"
#include "common/Clock.h"

#include <QTimer>

// The program without its windows: the same ProgramState as the desktop program, started the
// way the main window starts it, with every event it would show written as a log line instead.
class StationService final : public QObject
{
    Q_OBJECT
public:
    explicit StationService(const QString &appDir, QObject *parent = nullptr);
    ~StationService() override;

    // Settings, the port, the device clock, the office network and the day's phone-book copy;
    // then systemd hears that the service is ready.
    void start();
    // The end the desktop program has at "Sair": the port closed, the phone-book index and the
    // day's copy written, "offline" said on the broker.
    void shutdown();

    ProgramState &state() { return m_state; }

    // The pipeline's call list is emptied past this many rows (the daily log keeps every call).
    static constexpr int MaxListedCalls = 1000;

private:
    void logEvents();

    SystemClock m_clock;
    ServicePrompter m_prompter;
    ServiceUrlOpener m_opener;
    ProgramState m_state;
    SystemdNotifier m_systemd;
    QTimer m_backupCheck; // a run past midnight makes the new day's phone-book copy
    bool m_shutDown = false;
};
