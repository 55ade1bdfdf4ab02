// The office network in the main window: "Configurações" -> "Rede do escritório..." behind the
// settings password, and the status-bar panel with the broker connection.
#include "app/ProgramState.h"
#include "app/widgets/DuvCid.h"
#include "common/Clock.h"
#include "common/UrlOpener.h"
#include "mqtt/MqttMessages.h"
#include "office/OfficeSettings.h"
#include "office/widgets/RedeEscritorio.h"
#include "settings/PortPaths.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/Senha.h"
#include "support/MosquittoBroker.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

class NoOpener final : public UrlOpener
{
public:
    bool open(const QUrl &) override { return true; }
};

class OfficeNetworkMenu : public ::testing::Test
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
    void start()
    {
        prompter.answers.enqueue(false); // the port question at start
        state = std::make_unique<ProgramState>(dir.path(), clock, prompter, opener);
        window = std::make_unique<DuvCid>(*state);
        window->Form_Load();
    }
    QLabel *panel() const { return window->findChild<QLabel *>(QStringLiteral("Office")); }

    TempAppDir dir;
    FixedClock clock {QDateTime(QDate(2026, 12, 5), QTime(14, 7, 30))};
    ScriptedPrompter prompter;
    NoOpener opener;
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<DuvCid> window;
};

} // namespace

TEST_F(OfficeNetworkMenu, OpensTheStoredSettingsAndSavesThem)
{
    OfficeSettings stored;
    stored.role = OfficeSettings::Role::Station;
    stored.broker.host = QStringLiteral("servidor");
    stored.stationName = QStringLiteral("caixa");
    ASSERT_TRUE(stored.save());
    start();

    window->action(QStringLiteral("mnu_Rede"))->trigger();
    RedeEscritorio *w = window->officeNetworkWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->settings().broker.host, QStringLiteral("servidor"));
    window->action(QStringLiteral("mnu_Rede"))->trigger();
    EXPECT_EQ(window->officeNetworkWindow(), w) << "one window, brought up again";

    w->findChild<QLineEdit *>(QStringLiteral("stationName"))->setText(QStringLiteral("recepcao"));
    w->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->officeNetworkWindow(), nullptr);
    EXPECT_EQ(OfficeSettings::load().stationName, QStringLiteral("recepcao"));
}

TEST_F(OfficeNetworkMenu, APasswordIsAskedFirstAsForSetupGeral)
{
    start();
    state->settings.SettingsPassword = QStringLiteral("balcao7");
    window->action(QStringLiteral("mnu_Rede"))->trigger();
    EXPECT_EQ(window->officeNetworkWindow(), nullptr);
    Senha *password = nullptr;
    for (QWidget *w : window->findChildren<Senha *>())
        if (w->isVisible())
            password = static_cast<Senha *>(w);
    ASSERT_NE(password, nullptr);
    password->findChild<QLineEdit *>(QStringLiteral("DspSenha"))->setText(QStringLiteral("balcao7"));
    password->cmdOK_Click();
    ASSERT_NE(window->officeNetworkWindow(), nullptr);
    window->officeNetworkWindow()->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(OfficeNetworkMenu, StatusPanelShowsTheBrokerOnlyOnAStationOrADesk)
{
    start();
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->isVisibleTo(window.get())) << "alone: no panel";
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
    window->showOfficeState(MqttMessages::StateDisconnected, failed, 3);
    EXPECT_EQ(panel()->text(), MqttMessages::StateDisconnected);
    EXPECT_TRUE(panel()->toolTip().contains(failed));
    EXPECT_TRUE(panel()->toolTip().contains(QStringLiteral("Mensagens descartadas: 3")));

    const QString connected = MqttMessages::StateConnected.arg(QStringLiteral("127.0.0.1")).arg(1883);
    window->showOfficeState(connected, connected, 4);
    EXPECT_EQ(panel()->text(), connected);
    EXPECT_EQ(panel()->toolTip(), QStringLiteral("Mensagens descartadas: 4"));
}

TEST_F(OfficeNetworkMenu, ADeskShowsItsBrokerConnectionAndHasNoDeviceMenus)
{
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
    while (panel()->text() != connected && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(panel()->text(), connected);
    for (const char *name : {"DownER", "Apagar2", "Relogio", "GetPar1"})
        EXPECT_FALSE(window->action(QString::fromLatin1(name))->isVisible())
            << name << ": a desk has no device";

    broker.stop();
    waited.restart();
    while (panel()->text() == connected && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_NE(panel()->text(), connected) << "the broker went away";
}
