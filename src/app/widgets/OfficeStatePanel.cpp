/*
 * Keeps an OfficeStatus built from the broker's host and port, feeds it each office report that
 * ProgramState signals, and redraws the text and tip from it. Every report ends in showCurrent,
 * which also makes the panel visible.
 */
#include "app/widgets/OfficeStatePanel.h"

#include "app/ProgramState.h"
#include "mqtt/MqttMessages.h"

OfficeStatePanel::OfficeStatePanel(ProgramState &state, QWidget *parent)
    : QLabel(parent)
    , m_status(state.office.broker.host, state.office.broker.port)
{
    setObjectName(QStringLiteral("Office"));
    setFrameShape(QFrame::StyledPanel);
    setText(MqttMessages::StateDisconnected);
    connect(&state, &ProgramState::officeStateChanged, this, [this](int connection, const QString &reason) {
        // The int from the signal is cast back to MqttClient::State.
        m_status.connectionChanged(MqttClient::State(connection), reason);
        showCurrent();
    });
    connect(&state, &ProgramState::officeMessageDropped, this, [this](int count, const QString &why) {
        m_status.messageDropped(count, why);
        showCurrent();
    });
    connect(&state, &ProgramState::callbackRefusal, this, [this](const QString &line) {
        // A single refusal passes the last known total with its line; the total itself changes
        // only through callbackRefusalsChanged.
        m_status.callbackRefusals(m_refusals, line);
        showCurrent();
    });
    connect(&state, &ProgramState::callbackRefusalsChanged, this, [this](int total) {
        m_refusals = total;
        // An empty line: the total changed with no new refusal to show.
        m_status.callbackRefusals(total, QString());
        showCurrent();
    });
    connect(&state, &ProgramState::officeNotice, this, [this](bool problem, const QString &text) {
        m_status.noticeChanged(problem, text);
        showCurrent();
    });
}

void OfficeStatePanel::showState(const QString &text, const QString &reason, int dropped)
{
    setText(text);
    setToolTip(m_status.tip(text, reason, dropped));
    // Any report or direct call shows the panel, so it stays hidden only until the first one.
    show();
}

void OfficeStatePanel::showCurrent()
{
    showState(m_status.text(), m_status.reason(), m_status.dropped());
}
