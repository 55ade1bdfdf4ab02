// Monitoring never stops unnoticed: the close box asks (or minimises) before quitting, the tray's menu
// and click bring the window back, a lost device turns the tray icon and a banner red until
// it is back, and the device actions end with a word in the status bar.
#include "MainWindowFixture.h"
#include "app/AppMessages.h"
#include "app/widgets/CloseQuestionBox.h"
#include "app/widgets/MonitoringBanner.h"
#include "app/widgets/TrayControl.h"
#include "phonebook/PhoneBookBackup.h"
#include "phonebook/widgets/Cidcadastro.h"
#include "phonebook/widgets/Funcoes.h"
#include "support/CidsimProcess.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class Monitoring : public MainWindowFixture
{
protected:
    // Starts the window as main() does; without a device path the port question is answered "Cancel".
    void start(const QString &devicePath = {})
    {
        if (!devicePath.isEmpty())
            PortPaths::setDevicePath(1, devicePath);
        startWindow(devicePath.isEmpty());
    }
    void prepareState() override
    {
        state->serial.setReconnectInterval(200);
        if (pollMs > 0)
            state->device.setPollMs(pollMs);
    }
    void prepareWindow() override
    {
        window->setTrayAvailableCheck([this] { return trayAvailable; });
        window->setCloseQuestion([this] {
            ++asked;
            return reply;
        });
    }
    // The start's clock setting, run to its end: device commands wait for it.
    void finishClock()
    {
        while (state->device.Timer1().isActive())
            state->device.stepClockSequence();
    }
    QSystemTrayIcon *tray() const { return window->findChild<QSystemTrayIcon *>(QStringLiteral("TrayIcon")); }
    MonitoringBanner *banner() const
    {
        return window->findChild<MonitoringBanner *>(QStringLiteral("MonitoringBanner"));
    }
    QString notice() const { return window->findChild<QLabel *>(QStringLiteral("Notice"))->text(); }
    QAction *trayEntry(const char *name) const
    {
        return window->trayControl()->menu()->findChild<QAction *>(QLatin1String(name));
    }

    bool trayAvailable = true;
    int pollMs = 0; // the device's poll period, when a test cannot wait for the real one
    int asked = 0;
    ClosePolicy::Reply reply;
};

TEST_F(Monitoring, CloseBoxAsksWhereATrayExistsAndMenusQuitWithoutAsking)
{
    start();
    reply = {ClosePolicy::Answer::Cancel, false};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isShutDown());

    reply = {ClosePolicy::Answer::MinimizeToTray, false};
    window->close();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isShutDown()) << "still identifying calls";

    // The tray's click and its "Mostrar" bring it back.
    Q_EMIT tray()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    window->hide();
    trayEntry("TrayShow")->trigger();
    EXPECT_TRUE(window->isVisible());

    // "Sair" of the tray menu quits without a question, even from the tray.
    window->hide();
    trayEntry("TraySair")->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(window->isShutDown());
}

// The real question box: its three buttons and the check box, each answer read back.
TEST(CloseQuestionBox, ThreeAnswersAndDontAskAgain)
{
    const struct {
        const char *button;
        bool tick;
        ClosePolicy::Answer answer;
    } cases[] = {
        {"Minimizar para a bandeja", true, ClosePolicy::Answer::MinimizeToTray},
        {"Sair", false, ClosePolicy::Answer::Quit},
        {"Cancelar", true, ClosePolicy::Answer::Cancel},
    };
    for (const auto &c : cases) {
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton *b : box->buttons())
                buttons.append(b->text());
            ASSERT_NE(box->checkBox(), nullptr);
            EXPECT_EQ(box->checkBox()->text(), u"Não perguntar novamente");
            box->checkBox()->setChecked(c.tick);
            for (QAbstractButton *b : box->buttons())
                if (b->text() == QString::fromUtf8(c.button))
                    b->click();
        });
        const ClosePolicy::Reply reply = askCloseQuestion(nullptr);
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList {"Cancelar", "Minimizar para a bandeja", "Sair"}));
        EXPECT_EQ(reply.answer, c.answer) << c.button;
        EXPECT_EQ(reply.dontAskAgain, c.tick) << c.button;
    }
}

TEST_F(Monitoring, TrayMenuHasItsThreeEntriesAndAgendaOpensTheEditor)
{
    start();
    QStringList captions;
    for (const QAction *a : window->trayControl()->menu()->actions())
        if (!a->isSeparator())
            captions.append(a->text());
    EXPECT_EQ(captions, (QStringList {"Mostrar", "Agenda", "Sair"}));
    EXPECT_EQ(tray()->contextMenu(), window->trayControl()->menu());

    window->hide();
    trayEntry("TrayAgenda")->trigger();
    EXPECT_TRUE(window->isVisible());
    bool editorShown = false;
    for (QWidget *w : QApplication::topLevelWidgets())
        editorShown = editorShown || (qobject_cast<Cidcadastro *>(w) && w->isVisible());
    EXPECT_TRUE(editorShown);
}

TEST_F(Monitoring, RememberedAnswerIsUsedAndWithoutATrayTheWindowIsMinimisedInstead)
{
    start();
    reply = {ClosePolicy::Answer::MinimizeToTray, true};
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(DeskSettings::load().closeAction, DeskSettings::CloseAction::MinimizeToTray);
    window->showFromTray();
    window->close();
    EXPECT_EQ(asked, 1) << "not asked again";
    EXPECT_FALSE(window->isShutDown());

    // Without a tray a hidden window could not come back: it is minimised, still monitoring.
    trayAvailable = false;
    window->showFromTray();
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_FALSE(window->isShutDown());
    EXPECT_TRUE(prompter.texts().filter(AppMessages::QuitQuestion).isEmpty());
}

// A desktop without a notification area (stock GNOME): one click on the close box used to end
// monitoring for the rest of the day. The quit is confirmed; the session's end still quits unasked.
TEST_F(Monitoring, WithoutATrayTheCloseBoxConfirmsTheQuitAndTheSessionEndDoesNot)
{
    trayAvailable = false;
    start();
    const auto quitQuestions = [this] {
        QList<ScriptedPrompter::Shown> out;
        for (const ScriptedPrompter::Shown &s : prompter.shown)
            if (s.text == AppMessages::QuitQuestion)
                out.append(s);
        return out;
    };

    // Enter or Esc keeps the program running.
    EXPECT_FALSE(window->close());
    ASSERT_EQ(quitQuestions().size(), 1);
    const ScriptedPrompter::Shown question = quitQuestions().first();
    EXPECT_EQ(question.text, u"Encerrar o DuvCid? As chamadas deixarão de ser registradas.");
    EXPECT_EQ(question.kind, u"choice");
    EXPECT_EQ(question.buttons, (QStringList {"Encerrar", "Cancelar"}));
    EXPECT_EQ(question.defaultButton, 1);
    EXPECT_EQ(question.escapeButton, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isShutDown());

    // A remembered "Sair" still asks where no tray would keep the program running.
    state->desk.closeAction = DeskSettings::CloseAction::Quit;
    prompter.choices.enqueue(1);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(quitQuestions().size(), 2);
    EXPECT_FALSE(window->isShutDown());

    prompter.choices.enqueue(0); // Encerrar
    EXPECT_TRUE(window->close());
    EXPECT_EQ(quitQuestions().size(), 3);
    EXPECT_TRUE(window->isShutDown());
    EXPECT_EQ(asked, 0) << "the tray's question is not the one asked";
}

// Stands in for the application's own handling of a quit request: it closes the windows, but
// does not leave the test's application in its closing state.
class QuitHandledHere final : public QObject
{
public:
    std::function<void()> closeWindows;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Quit || watched != qApp)
            return false;
        closeWindows();
        return true;
    }
};

TEST_F(Monitoring, TheApplicationAskedToQuitClosesWithoutAQuestion)
{
    // Installed first, so it runs after the window's own filter.
    QuitHandledHere handler;
    handler.closeWindows = [this] { window->close(); };
    qApp->installEventFilter(&handler);
    trayAvailable = false;
    start();
    window->show();
    // What the platform sends at the end of the session, after commitDataRequest or without it.
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    qApp->removeEventFilter(&handler);
    EXPECT_TRUE(window->isShutDown());
    EXPECT_TRUE(prompter.texts().filter(AppMessages::QuitQuestion).isEmpty());
    EXPECT_EQ(asked, 0);
}

TEST_F(Monitoring, MenuSairQuitsWithoutAsking)
{
    start();
    window->action(QStringLiteral("sair"))->trigger();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(window->isShutDown());
}

TEST_F(Monitoring, SairAsksAboutAContactBeingEditedAndCancelKeepsEverythingOpen)
{
    start();
    window->Cadastro_Click();
    Cidcadastro *editor = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<Cidcadastro *>(w); e && e->isVisible())
            editor = e;
    if (!editor)
        editor = window->findChild<Cidcadastro *>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    editor->box(PhoneRecord::Nome)->setText(QStringLiteral("Oficina Ribeiro"));

    prompter.choices.enqueue(2); // Cancelar
    window->action(QStringLiteral("sair"))->trigger();
    EXPECT_FALSE(window->isShutDown());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(QFileInfo(dir.file("phone.dat")).size(), 0) << "nothing written before the user says so";

    prompter.choices.enqueue(1); // Descartar
    window->action(QStringLiteral("sair"))->trigger();
    EXPECT_TRUE(window->isShutDown());
    EXPECT_EQ(QFileInfo(dir.file("phone.dat")).size(), 0);
    EXPECT_EQ(asked, 0) << "Sair itself asks nothing";
}

TEST_F(Monitoring, PortThatCannotOpenShowsTheBannerAndTheWarningTip)
{
    start();
    ASSERT_FALSE(state->serial.isOpen());
    ASSERT_NE(banner(), nullptr);
    EXPECT_FALSE(banner()->isHidden());
    EXPECT_TRUE(banner()->text().contains(u"NÃO estão sendo identificadas nem registradas"));
    EXPECT_TRUE(banner()->text().contains(dir.file("no-such-tty"))) << banner()->text().toStdString();
    EXPECT_EQ(tray()->toolTip(), AppMessages::TrayTip + u'\n' + AppMessages::TrayNotRecording);
}

TEST_F(Monitoring, LostDeviceTurnsTheTrayAndBannerUntilItIsBack)
{
    CidsimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--model"), QStringLiteral("Norvi CID T")}))
        << sim.errorString().toStdString();
    start(sim.linkPath());
    ASSERT_TRUE(state->serial.isOpen());
    EXPECT_TRUE(banner()->isHidden());
    EXPECT_EQ(tray()->toolTip(), AppMessages::TrayTip);
    const qint64 normalIcon = tray()->icon().cacheKey();

    // The start's clock setting ends with the date and time sent to the device (after the
    // notice of the day's phone-book copy), and says it was set once the device has answered
    // (its poll, two seconds later).
    ASSERT_TRUE(waitUntil([&] { return notice() == u"Relógio enviado ao aparelho: 05/12 14:07"; }))
        << notice().toStdString();
    ASSERT_TRUE(waitUntil([&] { return notice() != u"Relógio enviado ao aparelho: 05/12 14:07"; }, 5000));
    EXPECT_EQ(notice(), u"Relógio do aparelho acertado: 05/12 14:07");

    sim.command("unplug");
    ASSERT_TRUE(waitUntil([&] { return !banner()->isHidden(); }));
    EXPECT_TRUE(banner()->text().contains(u"NÃO estão sendo identificadas nem registradas"));
    EXPECT_EQ(tray()->toolTip(), AppMessages::TrayTip + u'\n' + AppMessages::TrayNotRecording);
    EXPECT_NE(tray()->icon().cacheKey(), normalIcon);

    sim.command("replug");
    ASSERT_TRUE(waitUntil([&] { return banner()->isHidden(); }, 5000));
    EXPECT_EQ(tray()->toolTip(), AppMessages::TrayTip);
}

// A device that sends nothing (hung, or nothing behind the port) is no quiet day: the banner
// and the tip name the port, the clock is only "sent", and "Testar comunicação" says so.
TEST_F(Monitoring, DeviceThatStopsAnsweringRaisesTheBannerAndTipUntilItAnswers)
{
    CidsimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--fast")})) << sim.errorString().toStdString();
    sim.command("mute");
    pollMs = 80;
    start(sim.linkPath());
    ASSERT_TRUE(state->serial.isOpen());
    ASSERT_TRUE(waitUntil([&] { return notice() == u"Relógio enviado ao aparelho: 05/12 14:07"; }))
        << notice().toStdString();

    ASSERT_TRUE(waitUntil([&] { return !banner()->isHidden(); }));
    EXPECT_EQ(banner()->accessibleName(), u"O aparelho não responde em Com1");
    EXPECT_EQ(tray()->toolTip(), AppMessages::TrayTip + QStringLiteral("\nO aparelho não responde em Com1"));
    EXPECT_EQ(notice(), u"Relógio enviado ao aparelho: 05/12 14:07") << "never that it was set";

    state->device.setParamsAnswerMs(100);
    const qsizetype shownBefore = prompter.shown.size();
    window->action(QStringLiteral("GetPar1"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return prompter.shown.size() > shownBefore; }));
    EXPECT_EQ(prompter.shown.last().kind, u"notify");
    EXPECT_EQ(prompter.shown.last().text, u"O aparelho não respondeu");

    sim.command("unmute");
    ASSERT_TRUE(waitUntil([&] { return banner()->isHidden(); }));
    EXPECT_EQ(tray()->toolTip(), AppMessages::TrayTip);
}

TEST_F(Monitoring, DownloadShowsItsCancelButtonThatEndsItAtOnce)
{
    start();
    auto *cancel = window->findChild<QPushButton *>(QStringLiteral("CancelDownload"));
    auto *bar = window->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isHidden());

    finishClock();
    prompter.answers.enqueue(true);
    state->device.startDownload();
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_FALSE(bar->isHidden());
    cancel->click();
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(state->device.downloadPending());
    EXPECT_EQ(notice(), AppMessages::DownloadCancelled);
}

TEST_F(Monitoring, FinishedDownloadSaysHowManyCallsWereSaved)
{
    start();
    finishClock();
    prompter.answers.enqueue(true);
    state->device.startDownload();
    state->device.receive("/A231133334444C05121407000130EB0155512345C04121010000005E***");
    EXPECT_EQ(
        notice(), AppMessages::DownloadSaved.arg(2).arg(QDir::toNativeSeparators(dir.file("05121407.idc"))));
    EXPECT_TRUE(window->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isHidden());
}

TEST_F(Monitoring, BackupFailureAtStartIsInTheStatusBar)
{
    DeskSettings desk;
    desk.backupFolder = dir.file("pen-drive");
    desk.save();
    start();
    const QString problem = window->findChild<QLabel *>(QStringLiteral("Problem"))->text();
    EXPECT_TRUE(
        problem.startsWith(QStringLiteral("Cópia diária da agenda não gravada em ") + dir.file("pen-drive")))
        << problem.toStdString();
    // The pen drive plugged in later: the shutdown writes the day's copy.
    QDir().mkpath(dir.file("pen-drive"));
    window->shutdown();
    EXPECT_EQ(PhoneBookBackup::copiesIn(dir.file("pen-drive")), QStringList {"agenda-2026-12-05.dat"});
}

} // namespace
