/*
 * Lays out the main window's status bar: three framed labels on the left, a stretching notice
 * label, and a stretching permanent problem label on the right, and forwards program, device and
 * printing signals to them. The notice label is cleared by a single-shot timer; load and print
 * progress use the bar's own temporary message. m_showsPortProblem records whether the shown
 * problem came from the serial port, so showTexts clears only that kind of problem.
 */
#include "app/widgets/StatusPanels.h"

#include "app/AppMessages.h"
#include "app/ProgramState.h"
#include "printing/CallReport.h"

#include <QLabel>
#include <QStatusBar>

StatusPanels::StatusPanels(QStatusBar &bar)
    : QObject(&bar)
    , m_bar(bar)
{
    // The order of the addLabel calls is the left-to-right order of the panels, and each minimum
    // width keeps its panel from shrinking below that many pixels.
    m_settings = addLabel(QStringLiteral("Settings"), 160);
    m_model = addLabel(QStringLiteral("Model"), 120);
    m_model->setAlignment(Qt::AlignCenter);
    m_recDir = addLabel(QStringLiteral("RecDir"), 200);
    // Permanent widgets sit at the right end of the bar, and stretch 1 lets this one take the
    // spare width there.
    m_problem = new QLabel(&bar);
    m_problem->setObjectName(QStringLiteral("Problem"));
    m_bar.addPermanentWidget(m_problem, 1);

    // Its own panel: a temporary status-bar message would hide the port and model panels,
    // and the stretching problem panel would leave it no room.
    m_notice = new QLabel(&bar);
    m_notice->setObjectName(QStringLiteral("Notice"));
    m_bar.addWidget(m_notice, 1);
    // Starting the timer again restarts it, so each new notice gets its full time before clear
    // runs.
    m_noticeTimer.setSingleShot(true);
    connect(&m_noticeTimer, &QTimer::timeout, m_notice, &QLabel::clear);
}

QLabel *StatusPanels::addLabel(const QString &name, int minWidth)
{
    auto *label = new QLabel(&m_bar);
    label->setObjectName(name);
    label->setMinimumWidth(minWidth);
    label->setFrameShape(QFrame::StyledPanel);
    m_bar.addWidget(label);
    return label;
}

void StatusPanels::addPanel(QWidget *panel)
{
    m_bar.addPermanentWidget(panel);
}

void StatusPanels::showTexts(const RodapeTexts &texts)
{
    m_settings->setText(texts.settings);
    m_model->setText(texts.model);
    m_recDir->setText(texts.recDir);
    // A problem shown from elsewhere, such as a log failure, survives an update without a port
    // problem, because only a problem marked as the port's is cleared.
    if (!texts.portProblem.isEmpty())
        showProblem(texts.portProblem, true);
    else if (m_showsPortProblem)
        showProblem(QString()); // the port works again: its old problem would mislead
}

void StatusPanels::showProblem(const QString &text, bool aboutPort)
{
    m_problem->setText(text);
    m_problem->setToolTip(text);
    // Any problem shown without aboutPort resets the flag, so a later update with no port problem
    // leaves that message in place.
    m_showsPortProblem = aboutPort;
}

void StatusPanels::showMessage(const QString &text, int ms)
{
    // Empty text returns early and leaves the current message alone.
    if (!text.isEmpty())
        m_bar.showMessage(text, ms);
}

void StatusPanels::showNotice(const QString &text, int ms)
{
    m_notice->setText(text);
    m_notice->setToolTip(text);
    m_noticeTimer.start(ms);
}

void StatusPanels::followProgram(ProgramState &state)
{
    // One lambda serves every signal whose text is shown as it is.
    const auto problem = [this](const QString &text) { showProblem(text); };
    connect(&state, &ProgramState::alertProblem, this, problem);
    connect(&state, &ProgramState::logProblem, this,
        [this](const QString &why) { showProblem(AppMessages::LogFailed.arg(why)); });
    connect(&state, &ProgramState::logRecovered, this, [this] { showProblem(AppMessages::LogRecovered); });
    // Only the loss of the device marks the problem as the port's; the restored message then
    // replaces it without the mark.
    connect(&state.serial, &SerialLink::lost, this,
        [this](const QString &why) { showProblem(AppMessages::DeviceLost.arg(why), true); });
    connect(&state.serial, &SerialLink::restored, this,
        [this](const QString &what) { showProblem(AppMessages::DeviceBack.arg(what)); });
    connect(&state.serial, &SerialLink::appeared, this, problem);
    connect(&state, &ProgramState::deskProblem, this, problem);
    // Missing calls, a second station of the same name: on the status bar until they are over.
    connect(&state, &ProgramState::officeNotice, this, [this](bool, const QString &text) {
        if (!text.isEmpty())
            showProblem(text);
    });
    // The day's phone-book copy is routine: it never covers a notice being shown (the clock
    // sent to the device), whose "set" follows it.
    connect(&state, &ProgramState::deskNotice, this, [this](const QString &text) {
        if (m_notice->text().isEmpty())
            showNotice(text, 10000);
    });
    connect(&state.callLogLoader, &CallLogLoader::progress, this, [this](qint64 done, qint64 total) {
        // Zero or negative totals and finished loads clear the message instead. For example, done
        // 250 of total 1000 shows "25%", because 250 * 100 / 1000 is computed in integer
        // arithmetic on qint64.
        if (total <= 0 || done >= total) {
            m_bar.clearMessage();
            return;
        }
        m_bar.showMessage(QStringLiteral("%1 %2%").arg(AppMessages::Loading).arg(done * 100 / total));
    });
    connect(&state.callLogLoader, &CallLogLoader::finished, this, [this] { m_bar.clearMessage(); });
    followDevice(state);
}

void StatusPanels::followDevice(ProgramState &state)
{
    DeviceController &device = state.device;
    connect(&device, &DeviceController::downloadCancelled, this,
        [this] { showNotice(AppMessages::DownloadCancelled, 15000); });
    connect(&device, &DeviceController::downloadCounted, this, [this](const QString &path, int calls) {
        showNotice(AppMessages::DownloadSaved.arg(calls).arg(QDir::toNativeSeparators(path)), 30000);
    });
    // state is captured by reference, so it must live as long as this object, which is the
    // connection's context.
    connect(&device, &DeviceController::clockSet, this, [this, &state](const QString &dayAndTime) {
        // Bytes written to a closed port set nothing; the device itself confirms nothing.
        if (state.serial.isOpen())
            showNotice(AppMessages::ClockSent.arg(dayAndTime), 15000);
    });
    connect(&device, &DeviceController::clockAnswered, this, [this](const QString &dayAndTime) {
        // The text changes only if the notice still shows the "sent" text for the same time. The
        // timer is not restarted, so the "set" text disappears when the earlier notice's time runs
        // out.
        if (m_notice->text() == AppMessages::ClockSent.arg(dayAndTime)) {
            m_notice->setText(AppMessages::ClockSet.arg(dayAndTime));
            m_notice->setToolTip(m_notice->text());
        }
    });
}

void StatusPanels::followPrinting(CallReport &report)
{
    connect(&report, &CallReport::progress, this, [this](int printed, int total) {
        // A zero total, or printed reaching total, clears the message, just as the finished signal
        // does.
        if (total > 0 && printed < total)
            m_bar.showMessage(AppMessages::Printing.arg(printed).arg(total));
        else
            m_bar.clearMessage();
    });
    connect(&report, &CallReport::finished, this, [this] { m_bar.clearMessage(); });
}
