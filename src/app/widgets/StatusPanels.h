#pragma once

#include <QObject>
#include <QTimer>

class CallReport;
class ProgramState;
class QLabel;
class QStatusBar;
struct RodapeTexts;

// The main window's status bar: the port, model and recording-folder panels, the problem
// panel, a passing notice (the clock set, a download's outcome), and the progress of reading or
// printing a call log. The office's and the shared phone book's panels follow the problem panel.
class StatusPanels final : public QObject
{
    Q_OBJECT
public:
    explicit StatusPanels(QStatusBar &bar);

    void showTexts(const RodapeTexts &texts);
    // A port problem is cleared once the port works.
    void showProblem(const QString &text, bool aboutPort = false);
    // The status bar's own message for ms, over the notice panel; nothing when text is empty.
    void showMessage(const QString &text, int ms);
    // Cleared after ms.
    void showNotice(const QString &text, int ms);
    void addPanel(QWidget *panel);

    // The program's problems and notices: call alerts, the daily log, the desk preferences, the
    // device lost, the device actions' outcomes, a call log being read.
    void followProgram(ProgramState &state);
    void followPrinting(CallReport &report);

private:
    QLabel *addLabel(const QString &name, int minWidth);
    void followDevice(ProgramState &state);

    QStatusBar &m_bar;
    QLabel *m_settings = nullptr;
    QLabel *m_model = nullptr;
    QLabel *m_recDir = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_notice = nullptr;
    QTimer m_noticeTimer;
    bool m_showsPortProblem = false;
};
