// The office network in the main window: "Configurações" -> "Rede do escritório..." behind the
// settings password, and the status-bar panel with the broker connection.
#include "MainWindowFixture.h"
#include "app/AppMessages.h"
#include "mqtt/MqttMessages.h"
#include "office/OfficeMessages.h"
#include "office/OfficeSettings.h"
#include "office/OfficeStation.h"
#include "office/widgets/RedeEscritorio.h"
#include "settings/PortPaths.h"
#include "settings/widgets/Cidcfg.h"
#include "settings/widgets/Senha.h"
#include "support/CidsimProcess.h"
#include "support/MosquittoBroker.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Fixture that starts the main window through MainWindowFixture with true as its first argument
// and reads the status-bar panel named "Office". Tests that need a role or broker save
// OfficeSettings before calling start().
class OfficeNetworkMenu : public MainWindowFixture
{
protected:
    // An empty appDir is passed on as it is. Only the station test passes a temporary folder,
    // because it reads the call log written there.
    void start(const QString &appDir = {}) { startWindow(true, appDir); }
    QLabel *panel() const { return statusPanel("Office"); }
    void stop() { stopWindow(); }
    // Requires an exact match of the whole panel text and gives up after 15000 ms. On false the
    // callers print the text last shown, so a near miss can be seen.
    bool waitForPanel(const QString &text)
    {
        return waitUntil([&] { return panel()->text() == text; }, 15000);
    }
};

} // namespace

TEST_F(OfficeNetworkMenu, OpensTheStoredSettingsAndSavesThem)
{
    // The settings are saved before the window starts, so the dialog must show what is on disk
    // rather than what a test put in memory.
    OfficeSettings stored;
    stored.role = OfficeSettings::Role::Station;
    stored.broker.host = QStringLiteral("servidor");
    stored.stationName = QStringLiteral("caixa");
    ASSERT_TRUE(stored.save());
    start();

    // This test sets no settings password, and it expects the network window to exist right after
    // the trigger, with no Senha dialog in between.
    window->action(QStringLiteral("mnu_Rede"))->trigger();
    RedeEscritorio *w = window->officeNetworkWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->settings().broker.host, QStringLiteral("servidor"));
    // A second trigger must return the same pointer: the open window is brought up again, not
    // built a second time.
    window->action(QStringLiteral("mnu_Rede"))->trigger();
    EXPECT_EQ(window->officeNetworkWindow(), w) << "one window, brought up again";

    w->findChild<QLineEdit *>(QStringLiteral("stationName"))->setText(QStringLiteral("recepcao"));
    // OK saves and closes the window. Running the posted DeferredDelete events makes its deletion
    // happen now, so officeNetworkWindow() reads null and the new station name can be read back
    // with load().
    w->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->officeNetworkWindow(), nullptr);
    EXPECT_EQ(OfficeSettings::load().stationName, QStringLiteral("recepcao"));
}

TEST_F(OfficeNetworkMenu, APasswordIsAskedFirstAsForSetupGeral)
{
    start();
    // The password is set on the live state after start, so the check happens when the menu is
    // triggered.
    state->settings.SettingsPassword = QStringLiteral("balcao7");
    window->action(QStringLiteral("mnu_Rede"))->trigger();
    EXPECT_EQ(window->officeNetworkWindow(), nullptr);
    // Among the window's Senha children only a visible one counts as the dialog just asked for.
    Senha *password = nullptr;
    for (QWidget *w : window->findChildren<Senha *>())
        if (w->isVisible())
            password = static_cast<Senha *>(w);
    ASSERT_NE(password, nullptr);
    password->findChild<QLineEdit *>(QStringLiteral("DspSenha"))->setText(QStringLiteral("balcao7"));
    // cmdOK_Click is called directly, and the network window must then exist.
    password->cmdOK_Click();
    ASSERT_NE(window->officeNetworkWindow(), nullptr);
    // reject closes without saving. The deferred delete is flushed so no window is left for the
    // fixture's teardown.
    window->officeNetworkWindow()->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(OfficeNetworkMenu, StatusPanelShowsTheBrokerOnlyOnAStationOrADesk)
{
    start();
    ASSERT_NE(panel(), nullptr);
    // With no office settings saved the panel widget exists but stays hidden.
    EXPECT_FALSE(panel()->isVisibleTo(window.get())) << "alone: no panel";
    // The window is shut down and dropped so a second one can start with the desk settings saved
    // next.
    window->shutdown(true);
    window.reset();

    OfficeSettings desk;
    desk.role = OfficeSettings::Role::Desk;
    desk.broker.host = QStringLiteral("127.0.0.1");
    desk.stationName = QStringLiteral("caixa");
    ASSERT_TRUE(desk.save());
    start();
    EXPECT_TRUE(panel()->isVisibleTo(window.get()));

    const QString failed = MqttMessages::AuthRefused;
    // The third argument shows in the tooltip as "Mensagens descartadas: N", and the second
    // argument is added to it here because it differs from the panel text.
    window->showOfficeState(MqttMessages::StateDisconnected, failed, 3);
    EXPECT_EQ(panel()->text(), MqttMessages::StateDisconnected);
    EXPECT_TRUE(panel()->toolTip().contains(failed));
    EXPECT_TRUE(panel()->toolTip().contains(QStringLiteral("Mensagens descartadas: 3")));

    const QString connected = MqttMessages::StateConnected.arg(QStringLiteral("127.0.0.1")).arg(1883);
    // When the detail equals the panel text, the tooltip is exactly the count line, e.g.
    // "Mensagens descartadas: 4", so the detail is not repeated.
    window->showOfficeState(connected, connected, 4);
    EXPECT_EQ(panel()->text(), connected);
    EXPECT_EQ(panel()->toolTip(), QStringLiteral("Mensagens descartadas: 4"));

    // A call from another installation under the station's name: counted, and said why.
    Q_EMIT state->officeMessageDropped(5, OfficeMessages::ForeignInstallation);
    // The count from the signal replaces the one given to showOfficeState (4 becomes 5), and the
    // reason gets its own "A última:" line.
    EXPECT_TRUE(panel()->toolTip().contains(QStringLiteral("Mensagens descartadas: 5")));
    EXPECT_TRUE(panel()->toolTip().contains(
        QStringLiteral("A última: mensagem de outra instalação com o nome da estação")));
}

TEST_F(OfficeNetworkMenu, ADeskShowsItsBrokerConnectionAndHasNoDeviceMenus)
{
    // A real broker on its own port. If it fails to start, its log is printed.
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    OfficeSettings desk;
    desk.role = OfficeSettings::Role::Desk;
    desk.broker.host = QStringLiteral("127.0.0.1");
    desk.broker.port = broker.port();
    desk.stationName = QStringLiteral("caixa");
    ASSERT_TRUE(desk.save());
    start();

    const QString connected
        = MqttMessages::StateConnected.arg(QStringLiteral("127.0.0.1")).arg(broker.port());
    QElapsedTimer waited;
    waited.start();
    // The connection is made asynchronously, so the event loop runs in 50 ms slices for up to 10 s
    // until the panel shows the connected text.
    while (panel()->text() != connected && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(panel()->text(), connected);
    // Each of these four actions must be hidden on a desk.
    for (const char *name : {"DownER", "Apagar2", "Relogio", "GetPar1"})
        EXPECT_FALSE(window->action(QString::fromLatin1(name))->isVisible())
            << name << ": a desk has no device";

    // After the broker stops, the test only requires the panel to leave the connected text; the
    // new text is not checked.
    broker.stop();
    waited.restart();
    while (panel()->text() == connected && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_NE(panel()->text(), connected) << "the broker went away";
    // Calls stop coming: the banner says so, and speaks of the broker, not of a device.
    ASSERT_TRUE(waitUntil([&] { return !state->monitoring.recording(); }, 10000));
    // Only the first 40 characters of DeskNotReceivingBanner are compared, so only the start of
    // the message ties the banner to it.
    EXPECT_TRUE(state->monitoring.bannerText().startsWith(AppMessages::DeskNotReceivingBanner.left(40)))
        << state->monitoring.bannerText().toStdString();
    EXPECT_FALSE(state->monitoring.bannerText().contains(u"aparelho"));
}

// The connection fails for a reason the user can act on: the panel says which, while the station
// goes on listing and logging the device's calls. The password shows nowhere.
TEST_F(OfficeNetworkMenu, AStationShowsWhyTheBrokerFailsAndKeepsListingAndLoggingCalls)
{
    // A distinctive password, so the scan at the end of each case can find any place it shows.
    const QString password = QStringLiteral("s3nh@-da-estacao");
    const QString host = QStringLiteral("127.0.0.1");
    enum class Why { Password, Ca, Absent };
    // Each case gets its own broker, settings, folder and window. SCOPED_TRACE labels every
    // failure with the case name.
    const std::pair<const char *, Why> cases[] = {
        {"wrong password", Why::Password},
        {"wrong CA", Why::Ca},
        {"broker absent", Why::Absent},
    };
    for (const auto &[what, why] : cases) {
        SCOPED_TRACE(what);
        MosquittoBroker broker;
        // The user is added in every case, even when the broker is never started.
        broker.addUser(QStringLiteral("estacao"), password);
        if (why == Why::Ca)
            broker.enableTls();
        if (why != Why::Absent)
            ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        OfficeSettings station;
        station.role = OfficeSettings::Role::Station;
        station.broker.host = host;
        station.broker.username = QStringLiteral("estacao");
        station.broker.password = password;
        station.stationName = QStringLiteral("caixa");
        QString reason;
        switch (why) {
        case Why::Password:
            station.broker.port = broker.port();
            // Wrong password: an "x" is appended, so the broker refuses the login and the reason
            // is AuthRefused.
            station.broker.password = password + QStringLiteral("x");
            reason = MqttMessages::AuthRefused;
            break;
        case Why::Ca:
            // Wrong CA: the TLS port is used with a CA file from another authority, so the
            // handshake fails. The reason carries the host and the TLS port.
            station.broker.port = broker.tlsPort();
            station.broker.caFile = broker.otherCaFile();
            reason = MqttMessages::TlsFailure.arg(host).arg(broker.tlsPort());
            break;
        case Why::Absent:
            // Absent: freePort gives a port nothing listens on, and this broker was never started.
            station.broker.port = MosquittoBroker::freePort();
            reason = MqttMessages::BrokerAbsent.arg(host).arg(station.broker.port);
            break;
        }
        ASSERT_TRUE(station.save());

        // A fresh folder for each case, so the log read below holds only this case's call.
        TempAppDir appDir;
        start(appDir.path());
        // The panel wraps the reason in StateDisconnectedBecause. waitForPanel needs that exact
        // text.
        const QString shown = MqttMessages::StateDisconnectedBecause.arg(reason);
        ASSERT_TRUE(waitForPanel(shown)) << panel()->text().toStdString();
        EXPECT_TRUE(panel()->toolTip().contains(reason));

        // One call arrives from the device while the broker is unreachable. It must still reach
        // the list and the log, and it is held as one pending message in the station's outbox.
        state->device.receive("A231133334444E");
        ASSERT_EQ(state->callList.rowCount(), 1);
        EXPECT_TRUE(appDir.read("log1205.idc").contains("\"1133334444\""));
        EXPECT_EQ(state->officeStation()->outbox().pending().size(), 1) << "kept for the broker";

        // Every prompt, tooltip and label text is collected, and the password must be in none of
        // them.
        QStringList texts = prompter.texts();
        for (QWidget *w : window->findChildren<QWidget *>()) {
            texts.append(w->toolTip());
            if (auto *label = qobject_cast<QLabel *>(w))
                texts.append(label->text());
        }
        EXPECT_FALSE(texts.join(u'\n').contains(password));
        // Each case stops its window so the next case starts a new one with its own settings.
        stop();
    }
}

// A desk has no device: the port panels show the broker and the station, no port problem is
// reported, and no command goes to the device on the port (not even the clock at start).
TEST_F(OfficeNetworkMenu, ADeskShowsTheBrokerInPlaceOfThePortAndSendsTheDeviceNothing)
{
    // A simulated device on the port 1 path. Anything the program sent to it would show up in
    // received().
    CidsimProcess device;
    ASSERT_TRUE(device.start({QStringLiteral("--fast")})) << device.errorString().toStdString();
    PortPaths::setDevicePath(1, device.linkPath());
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    OfficeSettings desk;
    desk.role = OfficeSettings::Role::Desk;
    desk.broker.host = QStringLiteral("127.0.0.1");
    desk.broker.port = broker.port();
    desk.stationName = QStringLiteral("Recepcao");
    ASSERT_TRUE(desk.save());
    start();
    // Waiting for the connected text ensures the desk has finished starting before its panels are
    // checked.
    ASSERT_TRUE(
        waitForPanel(MqttMessages::StateConnected.arg(QStringLiteral("127.0.0.1")).arg(broker.port())));

    // The port panels are reused: "Settings" shows the broker's host and port, "Model" shows the
    // station name, and "Problem" stays empty.
    EXPECT_EQ(statusPanel("Settings")->text(),
        AppMessages::DeskBrokerPanel.arg(QStringLiteral("127.0.0.1")).arg(broker.port()));
    EXPECT_EQ(statusPanel("Model")->text(), AppMessages::DeskStationPanel.arg(QStringLiteral("Recepcao")));
    EXPECT_EQ(statusPanel("Problem")->text(), QString());

    // The clock sequence of the start (and the settings command) would be over by now, and the
    // poll would have gone out once.
    Q_EMIT window->settingsWindow()->clockSettingsRequested();
    // The predicate is never true, so this is a plain 2.5 s wait that lets any timers fire and
    // events run.
    waitUntil([] { return false; }, 2500);
    // The port must never have opened, the simulator must have received nothing, and neither timer
    // may be running.
    EXPECT_FALSE(state->serial.isOpen());
    EXPECT_EQ(device.received(), QByteArray()) << device.log().toStdString();
    EXPECT_FALSE(state->device.Timer1().isActive());
    EXPECT_FALSE(state->device.Timer3().isActive());
    EXPECT_FALSE(window->action(QStringLiteral("Relogio"))->isVisible())
        << "not shown again by a clock sequence";
    // ClockSet and ClockSent with an empty argument give the start of those notices. The panel
    // must start with neither.
    EXPECT_FALSE(statusPanel("Notice")->text().startsWith(AppMessages::ClockSet.arg(QString())));
    EXPECT_FALSE(statusPanel("Notice")->text().startsWith(AppMessages::ClockSent.arg(QString())));
    // No prompt of any kind may have been raised, not even the port question.
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'\n').toStdString();
}
