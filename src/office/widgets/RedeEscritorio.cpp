/*
 * Edits the office-network settings in a dialog: the computer's role, the MQTT broker, the
 * office's names and lines, and the callback list, with the AgendaServidor box for the phone
 * book's database. The fields start from the OfficeSettings and DatabaseSettings given to the
 * constructor. settings() rebuilds an OfficeSettings from a copy of the given one, so settings
 * with no field here keep their values. applyRole turns parts on and off for the chosen role. The
 * broker's test runs through ConnectionTest, and its answer arrives in the finished handler. save
 * checks both settings before writing either.
 */
#include "office/widgets/RedeEscritorio.h"
#include "common/widgets/ScrollingPage.h"

#include "common/Prompter.h"
#include "common/widgets/FieldWidth.h"
#include "office/ConnectionTest.h"
#include "office/OfficeSettingsCheck.h"
#include "office/OfficeWindowMessages.h"
#include "office/widgets/AgendaServidor.h"
#include "phonedb/DatabaseSetupMessages.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSysInfo>
#include <QVBoxLayout>

namespace M = OfficeWindowMessages;

namespace {

// Gives a widget its object name and returns it, so that creating and naming fit in one
// expression.
template<class T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit *lineEdit(QWidget *parent, const char *name, const QString &value)
{
    return named(new QLineEdit(value, parent), name);
}

// Typical values each box must show whole, whatever the font and the screen's scale.
const QString SampleHost = QStringLiteral("broker.escritorio.example.com.br");
const QString SamplePath = QStringLiteral("/etc/duvcid/certificados/ca-escritorio.pem");
const QString SampleStation = QStringLiteral("Recepção");

} // namespace

// Reads the database settings itself, for callers that pass only the office settings.
RedeEscritorio::RedeEscritorio(const OfficeSettings &settings, Prompter &prompter, QWidget *parent)
    : RedeEscritorio(settings, DatabaseSettings::load(), prompter, parent)
{
}

RedeEscritorio::RedeEscritorio(
    const OfficeSettings &settings, const DatabaseSettings &database, Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_settings(settings)
    , m_test(new ConnectionTest(this))
{
    setObjectName(QStringLiteral("RedeEscritorio"));
    setWindowTitle(M::Title);
    // The page has no parent here; ScrollingPage::build places it in the window.
    auto *page = named(new QWidget, "page");
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *roleRow = new QFormLayout;
    role = named(new QComboBox(this), "role");
    role->addItem(M::RoleAlone, int(OfficeSettings::Role::Alone));
    role->addItem(M::RoleStation, int(OfficeSettings::Role::Station));
    role->addItem(M::RoleDesk, int(OfficeSettings::Role::Desk));
    // A role that is not among the three items leaves no item selected.
    role->setCurrentIndex(role->findData(int(settings.role)));
    roleRow->addRow(M::Role, role);
    layout->addLayout(roleRow);

    auto *broker = named(new QGroupBox(M::BrokerGroup, this), "brokerGroup");
    auto *brokerLayout = new QFormLayout(broker);
    host = lineEdit(broker, "host", settings.broker.host);
    port = named(new QSpinBox(broker), "port");
    port->setRange(1, 65535);
    port->setValue(settings.broker.port);
    protocol = named(new QComboBox(broker), "protocol");
    protocol->addItem(QStringLiteral("3.1.1"), int(MqttSettings::Protocol::V311));
    protocol->addItem(QStringLiteral("5"), int(MqttSettings::Protocol::V5));
    protocol->setCurrentIndex(protocol->findData(int(settings.broker.protocol)));
    user = lineEdit(broker, "user", settings.broker.username);
    password = lineEdit(broker, "password", settings.broker.password);
    password->setEchoMode(QLineEdit::Password);
    FieldWidth::fit(host, {SampleHost});
    brokerLayout->addRow(M::Host, host);
    brokerLayout->addRow(M::Port, port);
    brokerLayout->addRow(M::Protocol, protocol);
    brokerLayout->addRow(M::User, user);
    brokerLayout->addRow(M::Password, password);
    // fileRow sets caFile through its reference parameter, so caFile exists only after this call;
    // the tool tip on the next line relies on that.
    brokerLayout->addRow(M::CaFile, fileRow(caFile, "caFile", settings.broker.caFile, M::ChooseCa));
    caFile->setToolTip(M::CaTip);
    brokerLayout->addRow(M::CertFile, fileRow(certFile, "certFile", settings.broker.certFile, M::ChooseCert));
    brokerLayout->addRow(M::KeyFile, fileRow(keyFile, "keyFile", settings.broker.keyFile, M::ChooseKey));
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(broker);

    auto *office = named(new QGroupBox(M::OfficeGroup, this), "officeGroup");
    auto *officeLayout = new QFormLayout(office);
    stationName = lineEdit(office, "stationName", settings.stationName);
    prefix = lineEdit(office, "prefix", settings.prefix);
    prefix->setPlaceholderText(M::PrefixPlaceholder);
    deskLines = lineEdit(office, "deskLines", settings.deskLines);
    deskLines->setPlaceholderText(M::DeskLinesPlaceholder);
    deskLines->setToolTip(M::DeskLinesTip);
    // The list is shown joined by ", "; settings() turns the text back into a list.
    moreStations = lineEdit(office, "moreStations", settings.moreStations.join(QStringLiteral(", ")));
    moreStations->setPlaceholderText(M::MoreStationsPlaceholder);
    moreStations->setToolTip(M::MoreStationsTip);
    FieldWidth::fit(stationName, {SampleStation});
    FieldWidth::fit(prefix, {M::PrefixPlaceholder});
    FieldWidth::fit(deskLines);
    FieldWidth::fit(moreStations, {M::MoreStationsPlaceholder});
    officeLayout->addRow(M::StationName, stationName);
    officeLayout->addRow(M::Prefix, prefix);
    officeLayout->addRow(M::DeskLines, deskLines);
    officeLayout->addRow(M::MoreStations, moreStations);
    left->addWidget(office);

    // The broker's test stays under the broker's column; the Agenda part has its own. Its answer
    // wraps within the column: a long failure must not widen the column and squeeze the fields.
    auto *testRow = new QHBoxLayout;
    cmdTest = named(new QPushButton(M::Test, this), "cmdTest");
    testResult = named(new QLabel(this), "testResult");
    testResult->setWordWrap(true);
    testResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    testResult->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Room for an answer of a few lines from the start: one arriving later neither grows the window
    // nor brings a scroll bar that would narrow the boxes.
    testResult->setMinimumHeight(3 * testResult->fontMetrics().lineSpacing());
    testRow->addWidget(cmdTest);
    testRow->addWidget(testResult, 1);
    left->addLayout(testRow);
    left->addStretch(1);
    columns->addLayout(left, 1);
    // The Agenda box gets the same Prompter. It is left out of applyRole's switching because the
    // phone book's place does not depend on the role.
    m_agenda = new AgendaServidor(database, prompter, this);
    auto *right = new QVBoxLayout;
    right->addWidget(m_agenda);
    // The office's callback list: who this copy is in it, and (station) how long it keeps it.
    auto *callbacks = named(new QGroupBox(M::CallbacksGroup, this), "callbacksGroup");
    auto *callbacksLayout = new QFormLayout(callbacks);
    deskName = lineEdit(callbacks, "deskName", settings.deskName);
    // An empty name is saved as typed (trimmed to empty); the placeholder only shows the
    // computer's name that stands for it.
    deskName->setPlaceholderText(M::DeskNamePlaceholder.arg(QSysInfo::machineHostName()));
    deskName->setToolTip(M::DeskNameTip);
    // Typing stops at the 64 characters that BadDeskName allows.
    deskName->setMaxLength(64);
    FieldWidth::fit(deskName, {SampleStation});
    callbackKeepDays = named(new QSpinBox(callbacks), "callbackKeepDays");
    callbackKeepDays->setRange(1, OfficeSettings::MaxCallbackKeepDays);
    callbackKeepDays->setValue(settings.callbackKeepDays);
    callbackKeepDays->setToolTip(M::CallbackKeepDaysTip);
    callbacksLayout->addRow(M::DeskName, deskName);
    callbacksLayout->addRow(M::CallbackKeepDays, callbackKeepDays);
    right->addWidget(callbacks);
    right->addStretch(1);
    columns->addLayout(right, 1);
    layout->addLayout(columns);

    auto *security = named(new QLabel(M::SecurityNote, this), "securityNote");
    security->setWordWrap(true);
    // As plain text, the "<prefixo>" in the note cannot be taken for a rich-text tag and vanish.
    security->setTextFormat(Qt::PlainText);
    layout->addWidget(security);
    auto *note = named(new QLabel(M::NextStart, this), "nextStart");
    note->setWordWrap(true);
    layout->addWidget(note);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = named(new QPushButton(M::Save, this), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(M::Cancel, this), "cmdCancel");
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    // Opens as large as its content wants; on a smaller screen the parts scroll (the boxes keep
    // their widths) and the buttons stay on screen below them.
    ScrollingPage::build(this, page, buttons);
    resize(ScrollingPage::wholePage(this));

    // This is connected after the role was selected, so the selection above does not call
    // applyRole; the call at the end of the constructor does.
    connect(role, &QComboBox::currentIndexChanged, this, &RedeEscritorio::applyRole);
    connect(cmdTest, &QPushButton::clicked, this, &RedeEscritorio::testConnection);
    connect(cmdOK, &QPushButton::clicked, this, &RedeEscritorio::save);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The button comes back only when the role chosen now is networked, since the role may have
    // changed during the test.
    connect(m_test, &ConnectionTest::finished, this, [this](bool worked, const QString &text) {
        testResult->setText(text);
        cmdTest->setEnabled(role->currentData().toInt() != int(OfficeSettings::Role::Alone));
        emit testFinished(worked);
    });
    // Sets the enabled state of every part for the loaded role.
    applyRole();
}

// Builds a path box with a "..." button beside it. edit is an out parameter: the member pointer
// passed by reference is set to the new box.
QWidget *RedeEscritorio::fileRow(
    QLineEdit *&edit, const char *name, const QString &value, const QString &title)
{
    auto *row = new QWidget(this);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    edit = lineEdit(row, name, value);
    FieldWidth::fit(edit, {SamplePath});
    auto *choose = named(new QPushButton(M::Choose, row), (QByteArray(name) + "Choose").constData());
    // Keeps the "..." button narrow: the width of six dots plus 16 pixels.
    choose->setMaximumWidth(choose->fontMetrics().horizontalAdvance(QStringLiteral("......")) + 16);
    h->addWidget(edit, 1);
    h->addWidget(choose);
    // The handler captures the box's pointer itself, not the reference parameter, which does not
    // outlive this call.
    QLineEdit *target = edit;
    connect(choose, &QPushButton::clicked, this, [this, target, title] {
        // The file dialog opens in the folder of the file already typed, or in the default folder
        // when the box is empty.
        const QString dir = target->text().isEmpty() ? QString() : QFileInfo(target->text()).absolutePath();
        const QString file = m_prompter.openFile(title, dir, M::CertFilter);
        // An empty answer means the choice was cancelled, and the box keeps its text.
        if (!file.isEmpty())
            target->setText(file);
    });
    return row;
}

void RedeEscritorio::applyRole()
{
    const auto r = OfficeSettings::Role(role->currentData().toInt());
    const bool networked = r != OfficeSettings::Role::Alone;
    // Where the phone book is kept does not depend on the role.
    for (QWidget *w : findChildren<QGroupBox *>())
        if (w != m_agenda && !m_agenda->isAncestorOf(w))
            w->setEnabled(networked);
    deskLines->setEnabled(r == OfficeSettings::Role::Desk);
    // The station keeps the list, so only it archives.
    callbackKeepDays->setEnabled(r == OfficeSettings::Role::Station);
    // Only a desk shows calls of other stations.
    moreStations->setEnabled(r == OfficeSettings::Role::Desk);
    // While a test is under way the button stays off, whatever the role.
    cmdTest->setEnabled(networked && !m_test->isRunning());
}

OfficeSettings RedeEscritorio::settings() const
{
    // Starting from the copy kept at construction preserves settings this window does not show.
    OfficeSettings s = m_settings;
    s.role = OfficeSettings::Role(role->currentData().toInt());
    s.broker.host = host->text().trimmed();
    s.broker.port = port->value();
    s.broker.protocol = MqttSettings::Protocol(protocol->currentData().toInt());
    // The user name and password are not trimmed: spaces may be part of them.
    s.broker.username = user->text();
    s.broker.password = password->text();
    s.broker.caFile = caFile->text().trimmed();
    s.broker.certFile = certFile->text().trimmed();
    s.broker.keyFile = keyFile->text().trimmed();
    s.stationName = stationName->text().trimmed();
    s.prefix = prefix->text().trimmed();
    s.deskLines = deskLines->text().trimmed();
    s.deskName = deskName->text().trimmed();
    s.callbackKeepDays = callbackKeepDays->value();
    // The typed text goes to OfficeSettings::stationList together with this station's name.
    s.moreStations = OfficeSettings::stationList(s.stationName, {moreStations->text()});
    return s;
}

void RedeEscritorio::testConnection()
{
    const OfficeSettings s = settings();
    // The same check as save(), so a test never runs with settings that could not be saved.
    if (const QString problem = OfficeSettingsCheck::problem(s); !problem.isEmpty()) {
        testResult->setText(problem);
        emit testFinished(false);
        return;
    }
    cmdTest->setEnabled(false);
    // The first arg() fills the host (%1) and the second the port (%2).
    testResult->setText(M::Testing.arg(s.broker.host).arg(s.broker.port));
    // The test runs on its own; its answer comes through the finished handler connected in the
    // constructor.
    m_test->start(s);
}

// The office settings are always checked, while the database settings are checked only when they
// use the server. Office settings are written before database settings, so a failure writing the
// database settings leaves the office ones already written. The window stays open on any problem.
void RedeEscritorio::save()
{
    const OfficeSettings s = settings();
    if (const QString problem = OfficeSettingsCheck::problem(s); !problem.isEmpty()) {
        m_prompter.message(problem, Prompter::Icon::Exclamation);
        return;
    }
    const DatabaseSettings database = m_agenda->settings();
    if (database.usesServer()) {
        if (const QString problem = database.problem(); !problem.isEmpty()) {
            m_prompter.message(problem, Prompter::Icon::Exclamation);
            return;
        }
    }
    if (!s.save()) {
        m_prompter.message(M::SaveFailed, Prompter::Icon::Exclamation);
        return;
    }
    if (!database.save()) {
        m_prompter.message(DatabaseSetupMessages::SaveFailed, Prompter::Icon::Exclamation);
        return;
    }
    // A test still under way is cancelled before the window is accepted.
    m_test->cancel();
    accept();
}
