/*
 * Edits the phone book's DatabaseSettings and runs the work of that part. "Testar conexão" runs
 * DatabaseFailure::check on a QThread of its own and shows the answer when the thread finishes;
 * only one test runs at a time, and m_thread is the sign that one is under way. The two copy
 * buttons confirm through the Prompter, open the server through m_factory and copy with
 * PhoneBookCopy on the window's thread, showing a progress bar. phone.dat is either the store
 * given through setPhoneDat or one opened here on first use.
 */
#include "office/widgets/AgendaServidor.h"

#include "common/ProgramDir.h"
#include "common/Prompter.h"
#include "common/widgets/FieldWidth.h"
#include "office/OfficeWindowMessages.h"
#include "phonebook/PhoneBookFile.h"
#include "phonedb/DatabaseFailure.h"
#include "phonedb/DatabaseSetupMessages.h"
#include "phonedb/DatabaseStoreFactory.h"
#include "phonedb/PhoneBookCopy.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

namespace M = DatabaseSetupMessages;

namespace {

// Gives a widget its object name and returns it, so that creating and naming fit in one
// expression.
template<class T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Maps libpq's sslmode words to the attendant's texts. A mode not in the table is shown as its own
// word.
QString sslModeName(const QString &mode)
{
    namespace W = OfficeWindowMessages;
    static const QHash<QString, QString> names
        = {{QStringLiteral("disable"), W::SslDisable}, {QStringLiteral("allow"), W::SslAllow},
            {QStringLiteral("prefer"), W::SslPrefer}, {QStringLiteral("require"), W::SslRequire},
            {QStringLiteral("verify-ca"), W::SslVerifyCa}, {QStringLiteral("verify-full"), W::SslVerifyFull}};
    return names.value(mode, mode);
}

} // namespace

AgendaServidor::AgendaServidor(const DatabaseSettings &settings, Prompter &prompter, QWidget *parent)
    : QGroupBox(M::Group, parent)
    , m_prompter(prompter)
    , m_factory(openDatabaseStore)
{
    setObjectName(QStringLiteral("agendaGroup"));
    auto *form = new QFormLayout(this);
    store = named(new QComboBox(this), "dbStore");
    store->addItem(M::StoreFile, int(DatabaseSettings::Store::File));
    store->addItem(M::StoreServer, int(DatabaseSettings::Store::Server));
    store->setCurrentIndex(store->findData(int(settings.store)));
    host = named(new QLineEdit(settings.params.host, this), "dbHost");
    port = named(new QSpinBox(this), "dbPort");
    port->setRange(1, 65535);
    port->setValue(settings.params.port);
    database = named(new QLineEdit(settings.params.database, this), "dbName");
    user = named(new QLineEdit(settings.params.user, this), "dbUser");
    password = named(new QLineEdit(settings.params.password, this), "dbPassword");
    password->setEchoMode(QLineEdit::Password);
    password->setToolTip(M::PasswordTip);
    // A server's full name must show whole at any font size or screen scale.
    FieldWidth::fit(host, {QStringLiteral("banco.escritorio.example.com.br")});
    sslMode = named(new QComboBox(this), "dbSslMode");
    for (const QString &mode : DatabaseSettings::sslModes())
        sslMode->addItem(sslModeName(mode), mode);
    // qMax(0, …) falls back to the first mode when the saved one is not among sslModes(), instead
    // of leaving no mode selected.
    sslMode->setCurrentIndex(qMax(0, sslMode->findData(settings.params.sslMode)));
    sslMode->setToolTip(M::SslModeTip);
    form->addRow(M::Store, store);
    form->addRow(M::Host, host);
    form->addRow(M::Port, port);
    form->addRow(M::Database, database);
    form->addRow(M::User, user);
    form->addRow(M::Password, password);
    form->addRow(M::SslMode, sslMode);

    auto *testRow = new QHBoxLayout;
    cmdTest = named(new QPushButton(M::Test, this), "cmdDbTest");
    testResult = named(new QLabel(this), "dbTestResult");
    testResult->setWordWrap(true);
    testResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long failure wraps within the part instead of widening it.
    testResult->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Room for an answer of a few lines from the start: one arriving later neither grows the window
    // nor brings a scroll bar that would narrow the boxes.
    testResult->setMinimumHeight(3 * testResult->fontMetrics().lineSpacing());
    testRow->addWidget(cmdTest);
    testRow->addWidget(testResult, 1);
    form->addRow(testRow);

    auto *copyRow = new QHBoxLayout;
    cmdCopyTo = named(new QPushButton(M::CopyToServer, this), "cmdCopyToServer");
    cmdCopyFrom = named(new QPushButton(M::CopyFromServer, this), "cmdCopyFromServer");
    copyRow->addWidget(cmdCopyTo);
    copyRow->addWidget(cmdCopyFrom);
    copyRow->addStretch(1);
    form->addRow(copyRow);
    progress = named(new QProgressBar(this), "copyProgress");
    // "%p%" is QProgressBar's placeholder for the percentage done.
    progress->setFormat(M::Copying + QStringLiteral(" %p%"));
    progress->hide();
    form->addRow(progress);

    connect(cmdTest, &QPushButton::clicked, this, &AgendaServidor::testConnection);
    connect(cmdCopyTo, &QPushButton::clicked, this, &AgendaServidor::copyToServer);
    connect(cmdCopyFrom, &QPushButton::clicked, this, &AgendaServidor::copyFromServer);
}

AgendaServidor::~AgendaServidor()
{
    // The thread must have finished before it is deleted. A test stops at the latest at the
    // connect time-out.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

DatabaseSettings AgendaServidor::settings() const
{
    DatabaseSettings s;
    // Each item's data is the enum's int, as set in the constructor.
    s.store = DatabaseSettings::Store(store->currentData().toInt());
    s.params.host = host->text().trimmed();
    s.params.port = port->value();
    s.params.database = database->text().trimmed();
    s.params.user = user->text().trimmed();
    // The password is not trimmed: spaces may be part of it.
    s.params.password = password->text();
    s.params.sslMode = sslMode->currentData().toString();
    return s;
}

void AgendaServidor::setPhoneDat(PhoneBookStore *phoneDat, std::function<void()> replaced)
{
    m_phoneDat = phoneDat;
    m_replaced = std::move(replaced);
}

PhoneBookStore *AgendaServidor::phoneDat()
{
    // When no store was given, this object owns a PhoneBookFile in the program folder, and
    // m_phoneDat points at it. Otherwise m_phoneDat points at the caller's store and m_ownPhoneDat
    // stays empty.
    if (!m_phoneDat) {
        m_ownPhoneDat
            = std::make_unique<PhoneBookFile>(programFile(resolveProgramDir(), QStringLiteral("phone.dat")));
        m_phoneDat = m_ownPhoneDat.get();
    }
    if (!m_phoneDat->isOpen())
        m_phoneDat->open();
    return m_phoneDat;
}

void AgendaServidor::testConnection()
{
    // A click while a test is under way is ignored.
    if (m_thread)
        return;
    const DatabaseSettings s = settings();
    // Settings that fail their own check are reported at once, without starting a thread.
    if (const QString problem = s.problem(); !problem.isEmpty()) {
        testResult->setText(problem);
        emit testFinished(false);
        return;
    }
    cmdTest->setEnabled(false);
    testResult->setText(M::Testing.arg(s.params.describe()));
    // A connection blocks until the server answers or the time-out: not on the window's thread.
    auto result = std::make_shared<DatabaseFailure::Result>();
    m_thread = QThread::create([params = s.params, result] { *result = DatabaseFailure::check(params); });
    // finished is emitted from the test's thread and reaches this handler through the event loop.
    // deleteLater is used instead of delete because the handler runs inside the thread object's
    // own signal.
    connect(m_thread, &QThread::finished, this, [this, result] {
        m_thread->deleteLater();
        m_thread = nullptr;
        testResult->setText(result->text);
        cmdTest->setEnabled(true);
        emit testFinished(result->worked());
    });
    m_thread->start();
}

std::unique_ptr<PhoneBookStore> AgendaServidor::openServer(const DatabaseParams &params)
{
    QString error;
    // On failure the factory returns null and fills error, which goes into the warning.
    std::unique_ptr<PhoneBookStore> server = m_factory(params, &error);
    if (!server)
        m_prompter.warn(M::CannotOpenServer.arg(error));
    return server;
}

void AgendaServidor::setBusy(bool busy)
{
    cmdCopyTo->setEnabled(!busy);
    cmdCopyFrom->setEnabled(!busy);
    progress->setVisible(busy);
    // The bar starts from 0 both when a copy begins and after it ends.
    progress->setValue(0);
}

// The copy runs on the window's thread. processEvents keeps the bar painted while excluding user
// input, so no click can start a second copy or change the fields in the middle of one.
bool AgendaServidor::copy(PhoneBookStore &from, PhoneBookStore &to, bool replace)
{
    setBusy(true);
    QElapsedTimer shown;
    shown.start();
    const PhoneBookCopy::Result r = PhoneBookCopy::copy(from, to, replace, [&](int done, int total) {
        // The bar is redrawn a few times a second, not for each of many thousand records.
        if (done != total && shown.elapsed() < 100)
            return;
        shown.restart();
        progress->setMaximum(total);
        progress->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    setBusy(false);
    m_prompter.message(r.message, r.ok() ? Prompter::Icon::Information : Prompter::Icon::Exclamation);
    emit copyFinished(r.ok());
    return r.ok();
}

void AgendaServidor::copyToServer()
{
    const DatabaseSettings s = settings();
    if (const QString problem = s.problem(); !problem.isEmpty()) {
        m_prompter.warn(problem);
        return;
    }
    if (!m_prompter.askOkCancel(M::AskCopyToServer.arg(s.params.describe())))
        return;
    std::unique_ptr<PhoneBookStore> server = openServer(s.params);
    if (!server)
        return;
    bool replace = false;
    // An empty server is filled without asking. A server that already has contacts is replaced
    // only after "Yes"; "No" copies nothing and says so.
    if (!PhoneBookCopy::isEmpty(*server)) {
        if (!m_prompter.askYesNo(M::AskReplaceServer.arg(s.params.describe()), Prompter::Icon::Exclamation)) {
            m_prompter.info(M::NothingCopied);
            return;
        }
        replace = true;
    }
    copy(*phoneDat(), *server, replace);
}

void AgendaServidor::copyFromServer()
{
    const DatabaseSettings s = settings();
    if (const QString problem = s.problem(); !problem.isEmpty()) {
        m_prompter.warn(problem);
        return;
    }
    if (!m_prompter.askOkCancel(M::AskCopyFromServer.arg(s.params.describe()), Prompter::Icon::Exclamation))
        return;
    std::unique_ptr<PhoneBookStore> server = openServer(s.params);
    if (!server)
        return;
    // A copy from the server always replaces phone.dat. m_replaced runs only when the copy worked,
    // so the program recounts and rebuilds its index only then.
    if (copy(*server, *phoneDat(), true) && m_replaced)
        m_replaced();
}
