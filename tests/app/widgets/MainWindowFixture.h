#pragma once

// The real main window, started offscreen as main() starts it: a fresh settings store, a
// program folder of its own, and Com1 on a path that cannot open (no serial port of this
// machine is touched) unless a test names a device.
#include "app/ProgramState.h"
#include "app/widgets/DuvCid.h"
#include "common/Clock.h"
#include "common/UrlOpener.h"
#include "settings/PortPaths.h"
#include "settings/SettingsStore.h"
#include "support/Openers.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        freshSettingsStore();
        PortPaths::setDevicePath(1, dir.file(QStringLiteral("no-such-tty")));
    }
    void TearDown() override
    {
        if (window)
            window->shutdown(true);
    }

    // The program's state, then the window, then Form_Load. portQuestion: the question of a port
    // that cannot open is expected, and answered "Cancel". appDir: the program folder when not dir.
    void startWindow(bool portQuestion = true, const QString &appDir = {})
    {
        if (portQuestion)
            prompter.answers.enqueue(false);
        state
            = std::make_unique<ProgramState>(appDir.isEmpty() ? dir.path() : appDir, clock, prompter, opener);
        prepareState();
        window = std::make_unique<DuvCid>(*state);
        prepareWindow();
        window->Form_Load();
    }
    // What a test sets before the window is built, and before it loads.
    virtual void prepareState() { }
    virtual void prepareWindow() { }
    void stopWindow()
    {
        window->shutdown(true);
        window.reset();
        state.reset();
    }

    QLabel *statusPanel(const char *name) const { return window->findChild<QLabel *>(QLatin1String(name)); }
    QString problemPanel() const { return statusPanel("Problem")->text(); }

    TempAppDir dir;
    FixedClock clock {QDateTime(QDate(2026, 12, 5), QTime(14, 7, 30))};
    ScriptedPrompter prompter;
    RecordingOpener opener;
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<DuvCid> window;
};
