// Boxes raised by device traffic ("Download Finalizado", "FALHA de Comunicação") are real
// message boxes on screen, and calls that arrive while they are open are listed and logged at
// once: the receive path never waits for the user.
#include "app/ProgramState.h"
#include "common/Clock.h"
#include "common/TimeStamps.h"
#include "common/UrlOpener.h"
#include "common/widgets/DialogPrompter.h"
#include "settings/PortPaths.h"
#include "support/CidsimProcess.h"
#include "support/Openers.h"
#include "support/TempAppDir.h"

#include <QApplication>
#include <QMessageBox>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Real boxes for device messages; the download question answered OK without a modal box.
class OkPrompter final : public Prompter
{
public:
    DialogPrompter real;
    void message(const QString &text, Icon) override { messages.append(text); }
    void notify(const QString &text, Icon icon) override { real.notify(text, icon); }
    bool askOkCancel(const QString &, Icon) override { return true; }
    bool askYesNo(const QString &, Icon) override { return true; }
    std::optional<QString> input(const QString &, const QString &) override { return QString(); }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    bool choosePrinter(QPrinter &) override { return false; }
    QStringList messages;
};

QMessageBox *openBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

class DeviceBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        ASSERT_TRUE(sim.start({QStringLiteral("--fast")})) << sim.errorString().toStdString();
        PortPaths::setDevicePath(1, sim.linkPath());
        state = std::make_unique<ProgramState>(dir.path(), clock, prompter, opener);
        ASSERT_EQ(state->serial.open(), SerialPortControl::OpenResult::Opened);
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(w))
                w->close();
    }

    // Lets the simulator read its standard input before the program talks to it.
    static void settle()
    {
        waitUntil([] { return false; }, 400);
    }

    QByteArray dailyLog() const
    {
        return dir.read(QStringLiteral("log%1.idc").arg(auxD1(clock.now()).DayStamp));
    }

    QTemporaryDir m_config;
    TempAppDir dir;
    SystemClock clock;
    OkPrompter prompter;
    NoOpener opener;
    CidsimProcess sim;
    std::unique_ptr<ProgramState> state;
};

} // namespace

TEST_F(DeviceBoxes, CallDuringTheDownloadFinishedBoxIsListedAndLogged)
{
    sim.command("random 3");
    settle();
    state->device.startDownload();
    ASSERT_TRUE(waitUntil([] { return openBox() != nullptr; }, 10000));
    EXPECT_TRUE(openBox()->text().startsWith(QStringLiteral("Download Finalizado")));

    sim.command("call 5 1133334444 1");
    ASSERT_TRUE(waitUntil([&] { return dailyLog().contains("1133334444"); }, 5000));
    EXPECT_NE(openBox(), nullptr) << "the box is still on screen";
    ASSERT_GE(state->callList.rowCount(), 1);
    EXPECT_EQ(state->callList.text(0, CallListModel::Telefone), QString("1133334444"));
}

TEST_F(DeviceBoxes, CallDuringTheCommunicationFailureBoxIsListedAndLogged)
{
    sim.command("random 5");
    sim.command("stall 1");
    settle();
    state->device.startDownload();
    // The first record arrives, then nothing: the watchdog ends the download.
    ASSERT_TRUE(waitUntil([] { return openBox() != nullptr; }, 15000));
    EXPECT_EQ(openBox()->text(), QString::fromUtf16(u"FALHA de Comunicação"));

    sim.command("call 7 4832221111 1");
    ASSERT_TRUE(waitUntil([&] { return dailyLog().contains("4832221111"); }, 5000));
    EXPECT_NE(openBox(), nullptr);
    EXPECT_EQ(state->callList.text(0, CallListModel::Telefone), QString("4832221111"));
}

TEST_F(DeviceBoxes, RepeatedEraseAnswersShowOneBox)
{
    const auto eraseBoxes = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                n += box->text().startsWith(QString::fromUtf16(u"!! A MEMÓRIA de chamadas")) ? 1 : 0;
        return n;
    };
    // Line noise forms "@@@" three times while the first box is still open.
    for (int i = 0; i < 3; ++i)
        state->device.receive(QByteArray("@@@"));
    QApplication::processEvents();
    EXPECT_EQ(eraseBoxes(), 1);

    // Once it is closed, the next erase answer shows its box again.
    openBox()->close();
    QApplication::processEvents();
    EXPECT_EQ(eraseBoxes(), 0);
    state->device.receive(QByteArray("@@@"));
    QApplication::processEvents();
    EXPECT_EQ(eraseBoxes(), 1);
}
