/*
 * Reads the stored serial values, applies them to the port through SerialPortControl and opens it.
 * On Save it changes the number, path and settings, then writes them back to the Properties group.
 * openPort is the one place that records success or the failure text and emits portChanged.
 * m_failure and m_openedPath carry that state to Rodape and to the next savePort. Serial1 is the
 * start-up path, and it leaves PortSettings holding the string the port actually took.
 */
#include "settings/PortSetup.h"

#include "common/ProgramStore.h"
#include "common/Prompter.h"
#include "settings/LiveSettings.h"
#include "settings/SerialPortControl.h"

#include <QSettings>

namespace {

QSettings store()
{
    return ProgramStore::open();
}

QString key(const char *name)
{
    return QStringLiteral("Properties/") + QLatin1String(name);
}

} // namespace

PortSetup::PortSetup(SerialPortControl &port, Prompter &prompter, LiveSettings &settings, QObject *parent)
    : QObject(parent)
    , m_port(port)
    , m_prompter(prompter)
    , m_settings(settings)
{
}

QString PortSetup::storedValue(const QString &name)
{
    const QVariant value = store().value(QStringLiteral("Properties/") + name);
    // An unquoted 19200,N,8,1 written by hand comes back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

PortLists PortSetup::emptyLists() const
{
    PortLists lists;
    for (int n = 1; n <= 32; ++n)
        lists.ports.append(QStringLiteral("Com%1").arg(n));
    lists.speeds = {QStringLiteral("19200")};
    lists.dataBits = {QStringLiteral("8")};
    lists.parities = {QStringLiteral("None")};
    lists.stopBits = {QStringLiteral("1")};
    const int port = m_port.commPort();
    // A port number outside 1..32 selects no entry rather than a wrong one; Com5 selects position
    // 4.
    lists.portIndex = (port >= 1 && port <= 32) ? port - 1 : -1;
    return lists;
}

PortLists PortSetup::LoadPropertySettings() const
{
    PortLists lists = emptyLists();
    const QString settings = m_port.settings();
    // The speed is whatever comes before the last six characters. "19200,N,8,1" is 11 long and
    // leaves "19200"; a string shorter than six gives an empty speed.
    lists.speed = settings.left(qMax<qsizetype>(0, settings.size() - 6));
    lists.parity = QStringLiteral("None");
    lists.dataBit = QStringLiteral("8");
    lists.stopBit = QStringLiteral("1");
    return lists;
}

PortLists PortSetup::ShowPortSettings() const
{
    PortLists lists = emptyLists();
    const QString &s = PortSettings;
    // Assumes one character each for parity, data bits and stop bits: "1.5" stop bits shows
    // the speed cut at the wrong place, but the string is applied as stored.
    lists.speed = s.left(qMax<qsizetype>(0, s.size() - 6));
    lists.parity = QStringLiteral("None");
    // For "19200,N,8,1" the data bit is the character at index 8, "8", and the stop bit is "1".
    // Parity always shows None.
    lists.dataBit = s.size() >= 3 ? s.mid(s.size() - 3, 1) : QString();
    lists.stopBit = s.right(1);
    return lists;
}

SerialPortControl::OpenResult PortSetup::openPort()
{
    using Result = SerialPortControl::OpenResult;
    const int port = m_port.commPort();
    // A port that is already open counts as opened without a new open(). An Opened result is
    // trusted only when isOpen() agrees; otherwise it becomes Failed, while Busy is kept so
    // Serial1 can pick its question.
    Result result = m_port.isOpen() ? Result::Opened : m_port.open();
    if (result == Result::Opened && m_port.isOpen()) {
        m_failure.clear();
        // Kept so that savePort can notice when the same number now stands for another device.
        m_openedPath = m_port.devicePath(port);
        emit portChanged();
        return result;
    }
    if (result == Result::Opened)
        result = Result::Failed;
    // The link's own text usually names the path already; say it once, with the dialout hint
    // when the system refused for lack of permission.
    const QString path = m_port.devicePath(port);
    QString reason = m_port.errorString();
    if (!reason.contains(path))
        reason = path + QStringLiteral(": ") + reason;
    if (reason.contains(QLatin1String("ermission")) && !reason.contains(QLatin1String("dialout")))
        reason += QStringLiteral(" (o usuário precisa pertencer ao grupo dialout)");
    m_failure = QStringLiteral("Porta Com%1 fechada - %2").arg(QString::number(port), reason);
    emit portChanged();
    return result;
}

void PortSetup::askForNewPort(const QString &text, Serial1Outcome &outcome)
{
    const bool ok = m_prompter.askOkCancel(text, Prompter::Icon::None);
    // PortFailed 9 makes SettingsSave::save show its restart notice on the next Save.
    DialogResult = ok ? QStringLiteral("1") : QStringLiteral("2");
    if (ok) {
        m_settings.PortFailed = 9;
        outcome = Serial1Outcome::ConfigureNewPort;
    } else {
        outcome = Serial1Outcome::LeftClosed;
    }
}

PortSetup::Serial1Outcome PortSetup::Serial1()
{
    LoadPropertySettings();

    PortSettings = storedValue(QStringLiteral("Settings"));
    // An empty stored string keeps the port's own settings and handshaking. A refused string stops
    // here without trying to open the port.
    if (!PortSettings.isEmpty()) {
        if (!m_port.setSettings(PortSettings)) {
            m_failure = PortMessages::SettingsError + QStringLiteral(": ") + PortSettings;
            m_prompter.warn(PortMessages::SettingsError);
            emit portChanged();
            return Serial1Outcome::SettingsRefused;
        }
        // New settings reset handshaking to none; a stored Handshaking value below may set it
        // again.
        m_port.setHandshaking(0);
    }

    // A port number that is not a number is skipped, like any failing step.
    const QString storedPort = storedValue(QStringLiteral("CommPort"));
    bool numeric = false;
    const int port = storedPort.trimmed().toInt(&numeric);
    if (!storedPort.isEmpty() && numeric)
        m_port.setCommPort(port);

    const QString storedHandshaking = storedValue(QStringLiteral("Handshaking"));
    if (!storedHandshaking.isEmpty()) {
        const int mode = storedHandshaking.trimmed().toInt(&numeric);
        // A non-numeric or refused mode stops before the open, just as refused settings do.
        if (!numeric || !m_port.setHandshaking(mode)) {
            m_failure = PortMessages::Unavailable;
            m_prompter.warn(PortMessages::Unavailable);
            emit portChanged();
            return Serial1Outcome::HandshakingRefused;
        }
    }

    PortSettings = m_port.settings();
    ShowPortSettings();

    Serial1Outcome outcome = Serial1Outcome::Opened;
    const SerialPortControl::OpenResult result = openPort();
    // Busy asks with the Busy text and Failed with the Invalid text. Either way the user decides
    // whether to configure a new port.
    if (result != SerialPortControl::OpenResult::Opened)
        askForNewPort(
            result == SerialPortControl::OpenResult::Busy ? PortMessages::Busy : PortMessages::Invalid,
            outcome);
    return outcome;
}

PortSetup::SaveOutcome PortSetup::savePort(int newPort, const QString &speed, const QString &parity,
    const QString &dataBits, const QString &stopBits)
{
    OldPort = m_port.commPort();
    NewPort = newPort;

    // A new device path for the same number (mapped in the settings window) needs the same
    // close and reopen as a new number.
    const bool pathChanged
        = m_port.isOpen() && !m_openedPath.isEmpty() && m_port.devicePath(NewPort) != m_openedPath;
    if (NewPort != OldPort || pathChanged) {
        const bool wasOpen = m_port.isOpen();
        // The port is closed before the number changes, because setCommPort may refuse while the
        // port is open.
        if (wasOpen) {
            m_port.close();
            PortWasOpen = true;
        }
        if (m_port.setCommPort(NewPort)) {
            // A failed reopen is recorded in m_failure by openPort, and the Save still goes on to
            // the settings.
            if (PortWasOpen) {
                openPort();
                emit clockSequenceReset();
            }
        } else {
            const QString error = m_port.errorString();
            m_prompter.warn(error);
            m_port.setCommPort(OldPort);
            // The device stays reachable on the port it had.
            if (wasOpen)
                openPort();
            emit clockSequenceReset();
            return SaveOutcome::PortRefused;
        }
    }

    // Parity keeps its first letter only: "19200", "None", "8", "1" give "19200,N,8,1".
    const QString settings
        = speed.trimmed() + u',' + parity.left(1) + u',' + dataBits.trimmed() + u',' + stopBits.trimmed();
    if (!m_port.setSettings(settings)) {
        m_prompter.warn(m_port.errorString());
        emit clockSequenceReset();
        return SaveOutcome::SettingsRefused;
    }
    // Each Save sets handshaking to none, so the stored Handshaking becomes 0.
    if (!m_port.setHandshaking(0)) {
        m_prompter.warn(m_port.errorString());
        emit clockSequenceReset();
        return SaveOutcome::HandshakingRefused;
    }

    // Values are written only after the port took all three. They are read back from the port
    // rather than from the arguments, and sync() flushes them before the port is opened again.
    QSettings s = store();
    s.setValue(key("Settings"), m_port.settings());
    s.setValue(key("CommPort"), QString::number(m_port.commPort()));
    s.setValue(key("Handshaking"), QString::number(m_port.handshaking()));
    s.setValue(key("Echo"), QStringLiteral("False"));
    s.sync();

    openPort();
    return SaveOutcome::Saved;
}

RodapeTexts PortSetup::Rodape() const
{
    RodapeTexts texts;
    texts.settings = QStringLiteral("Com%1 / %2").arg(QString::number(m_port.commPort()), m_port.settings());
    texts.model = m_settings.DeviceModel;
    texts.recDir = m_settings.RecDir;
    // A failure text shows only while the port is closed; a successful open also clears it.
    texts.portProblem = m_port.isOpen() ? QString() : m_failure;
    return texts;
}
