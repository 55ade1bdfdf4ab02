// The real main window, started offscreen as main() starts it: title, tray tip, menus with
// their captions and the device entries each model shows, the status bar, and shutdown.
#include "MainWindowFixture.h"
#include "app/AppMessages.h"
#include "calllog/CallLogRecord.h"
#include "device/widgets/LinePanel.h"
#include "history/widgets/HistoryWindow.h"
#include "history/widgets/StatisticsWindow.h"
#include "notify/widgets/CallerCards.h"
#include "phonebook/PhoneRecord.h"
#include "phonebook/widgets/Cidcadastro.h"
#include "phonebook/widgets/Funcoes.h"
#include "printing/widgets/PdfText.h"
#include "settings/ConfigRecord.h"
#include "settings/PortPaths.h"
#include "settings/UserLevel.h"
#include "settings/widgets/Cidcfg.h"
#include "support/CidsimProcess.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The visible captions of a menu's entries, separators as "-".
QStringList captions(const QMenu *menu)
{
    QStringList out;
    if (!menu)
        return {QStringLiteral("(no such menu)")};
    for (const QAction *a : menu->actions())
        if (a->isVisible())
            out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

class MainWindow : public MainWindowFixture
{
protected:
    // Starts the window as main() does; the port question is answered "Cancel".
    void start(const QString &model = {})
    {
        if (!model.isEmpty()) {
            QByteArray record(ConfigRecord::Length, ' ');
            ConfigRecord::Model.write(record, model);
            dir.write(QStringLiteral("config.dvn"), record);
        }
        startWindow();
    }
    QMenu *menu(const char *title) const
    {
        for (QAction *a : window->menuBar()->actions())
            if (a->text() == QString::fromUtf8(title))
                return a->menu();
        return nullptr;
    }
    static Cidcadastro *openEditor()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<Cidcadastro *>(w); editor && editor->isVisible())
                return editor;
        return nullptr;
    }
};

} // namespace

TEST_F(MainWindow, TitleTrayTipAndEveryMenuWithItsCaptions)
{
    start();
    EXPECT_EQ(window->windowTitle(), u"DuvCid - Identificador de Chamadas");
    EXPECT_TRUE(window->isVisible());
    const auto *tray = window->findChild<QSystemTrayIcon *>(QStringLiteral("TrayIcon"));
    ASSERT_NE(tray, nullptr);
    // The program's own tip first; no device at Com1, so a second line says calls are not recorded.
    EXPECT_EQ(tray->toolTip().section(u'\n', 0, 0), u"Identificadores de Chamadas KORVANE");
    EXPECT_EQ(tray->toolTip().section(u'\n', 1), AppMessages::TrayNotRecording);

    QStringList bar;
    for (const QAction *a : window->menuBar()->actions())
        bar.append(a->text());
    EXPECT_EQ(bar,
        QStringList(
            {"&Arquivos", "&Funções do Identificador", "A&genda", "&Produtos", "&Configurações", "A&juda"}));
    ASSERT_NE(menu("&Arquivos"), nullptr);
    EXPECT_EQ(captions(menu("&Arquivos")),
        QStringList({"&Ler", "&Imprimir", "&Visualizar impressão", "Limpar lista de chamadas", "-",
            "&Histórico de chamadas", "Chamadas de hoje", "&Estatísticas", "-", "&Sair"}));
    EXPECT_EQ(captions(menu("&Configurações")),
        QStringList({"Setup geral", "Preferências...", "Rede do escritório..."}));
    EXPECT_EQ(captions(menu("A&juda")), QStringList({"Informações sobre o programa", "Ajuda"}));

    // Started with no config.dvn: the model is "Norvi CID T" and the port question came. The
    // clock entry is hidden while the start sets the device's clock, and back afterwards.
    EXPECT_EQ(captions(menu("&Funções do Identificador")),
        QStringList({"-", "Download e salvar memória em arquivo", "Apagar memória de chamadas do aparelho",
            "-", "Testar comunicação com o aparelho"}));
    while (state->device.Timer1().isActive())
        state->device.stepClockSequence();
    EXPECT_EQ(captions(menu("&Funções do Identificador")),
        QStringList({"Acertar data e hora do aparelho", "-", "Download e salvar memória em arquivo",
            "Apagar memória de chamadas do aparelho", "-", "Testar comunicação com o aparelho"}));
    EXPECT_EQ(prompter.texts().value(0), u" Porta Inválida\n Deseja configurar nova porta ???");
    EXPECT_FALSE(problemPanel().isEmpty()) << "the status bar names the port's problem";
}

TEST_F(MainWindow, HistoryAndStatisticsOpenOnceEachOverTheDailyLogsReadAtStart)
{
    dir.write(QStringLiteral("log1205.idc"),
        CallLogRecord {"R", "3", "", "", "1133334444", "05-Dez", "09:00", "--:--:--", "-"}.toLine());
    start();
    window->action(QStringLiteral("Historico"))->trigger();
    state->history.add(
        {"E", "2", "", "", "1155556666", "05-Dez", "14:00", "--:--:--", "-"}, QDate(2026, 12, 5));
    window->action(QStringLiteral("Historico"))->trigger(); // brought up again, with the new call
    const auto histories = window->findChildren<HistoryWindow *>();
    ASSERT_EQ(histories.size(), 1);
    histories.first()->waitUntilShown();
    EXPECT_TRUE(histories.first()->isVisible());
    EXPECT_EQ(histories.first()->model().rowCount(), 2);
    emit histories.first()->cardRequested(QStringLiteral("1133334444")); // a double-click on a call
    EXPECT_NE(window->callerCards().card(QStringLiteral("1133334444")), nullptr);
    window->action(QStringLiteral("Estatisticas"))->trigger();
    auto *statistics = window->findChild<StatisticsWindow *>();
    ASSERT_NE(statistics, nullptr);
    statistics->waitUntilShown();
    EXPECT_EQ(statistics->stats().total.received, 1);
    EXPECT_EQ(statistics->stats().total.made, 1);
}

TEST_F(MainWindow, DeviceEntriesFollowTheModel)
{
    struct Case {
        const char *model;
        bool entries;
        int lineSlots; // only the model that reports busy lines draws its free lines
    };
    for (const Case &c : {Case {"Norvi CID G", true, 0}, Case {"Vanta ID", true, 0},
             Case {" Norvi CID T", true, 40}, Case {"GDuv1", false, 0}, Case {"Norvi CID Mini", false, 0}}) {
        start(QString::fromLatin1(c.model));
        EXPECT_EQ(window->linePanel()->slotCount(), c.lineSlots) << c.model;
        const QStringList shown = captions(menu("&Funções do Identificador"));
        for (const char *entry : {"Download e salvar memória em arquivo",
                 "Apagar memória de chamadas do aparelho", "Testar comunicação com o aparelho"})
            EXPECT_EQ(shown.contains(QString::fromUtf8(entry)), c.entries) << c.model << ": " << entry;
        stopWindow();
    }
}

// An editor the user closed long ago has saved its contact then: quitting does not close it
// again (a "Junior" user would get a refusal box on every exit). One still on screen saves
// what it shows.
TEST_F(MainWindow, QuittingSavesAnEditorOnScreenAndLeavesAClosedOneAlone)
{
    start();
    window->Cadastro_Click();
    Cidcadastro *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    editor->box(PhoneRecord::Nome)->setText(QStringLiteral("Padaria Central"));
    editor->close();
    ASSERT_EQ(state->phoneBook.readRecord(1)[PhoneRecord::Nome], u"Padaria Central");

    state->settings.CbUser = QStringLiteral("Junior");
    prompter.shown.clear();
    window->shutdown();
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.texts().join('|').toStdString();
}

TEST_F(MainWindow, AnEditorStillOnScreenSavesItsContactAtExit)
{
    start();
    window->Cadastro_Click();
    Cidcadastro *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->box(PhoneRecord::Nome)->setText(QStringLiteral("Oficina Ribeiro"));
    window->shutdown();
    EXPECT_EQ(state->phoneBook.readRecord(1)[PhoneRecord::Nome], u"Oficina Ribeiro");
}

TEST_F(MainWindow, PhoneBookPrintoutsSayWhenTheyFailAndWaitForTheCallReport)
{
    start();
    window->Cadastro_Click();
    Cidcadastro *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    const auto trigger = [editor](const char *name) {
        QAction *action = editor->findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    };
    QString pdf;
    prompter.onPrinter = [&pdf](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    };
    editor->box(PhoneRecord::Nome)->setText(QStringLiteral("Padaria Central"));

    // A printer that cannot be written is said; the shown contact was stored first.
    pdf = dir.file(QStringLiteral("no-such-folder/agenda.pdf"));
    prompter.shown.clear();
    trigger("Imprime1");
    EXPECT_EQ(prompter.texts(), QStringList {QString::fromUtf8("A impressão não pôde ser concluída.")});
    EXPECT_EQ(state->phoneBook.readRecord(1)[PhoneRecord::Nome], u"Padaria Central");

    // "Imprimir Ficha" prints the boxes as they are, also an edit not stored yet.
    pdf = dir.file(QStringLiteral("ficha.pdf"));
    editor->box(PhoneRecord::Cidade)->setText(QStringLiteral("Olinda"));
    prompter.shown.clear();
    trigger("prt_ficha");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('|').toStdString();
    const QString sheet = pdfPages(pdf).value(0);
    EXPECT_TRUE(sheet.contains(QStringLiteral("Padaria Central"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("Olinda"))) << sheet.toStdString();

    // While a long call report still prints in batches, both wait for it.
    QByteArray calls;
    for (int i = 0; i < 3000; ++i)
        calls
            += CallLogRecord {"R", "1", "ND", "ND", "33334444", "05-Dez", "14:07", "00:00:10", "-"}.toLine();
    dir.write(QStringLiteral("log1205.idc"), calls);
    state->callLog.ChosenFile = dir.file(QStringLiteral("log1205.idc"));
    state->callLog.RowCount = 3000;
    pdf = dir.file(QStringLiteral("report.pdf"));
    window->Imprime2_Click();
    ASSERT_TRUE(state->callLog.Printing);
    pdf = dir.file(QStringLiteral("agenda.pdf"));
    prompter.shown.clear();
    trigger("Imprime1");
    trigger("prt_ficha");
    EXPECT_EQ(prompter.texts(),
        QStringList(2, QString::fromUtf8("Aguarde o fim da impressão do relatório de chamadas.")));
    EXPECT_FALSE(QFile::exists(pdf));
    QElapsedTimer wait;
    wait.start();
    while (state->callLog.Printing && wait.elapsed() < 120000)
        QApplication::processEvents();
    EXPECT_EQ(pdfPages(dir.file(QStringLiteral("report.pdf"))).size(), (3000 + 61) / 62);
    trigger("Imprime1");
    EXPECT_TRUE(QFile::exists(pdf));
}

// A port problem on the status bar goes once a Save opens a working port.
TEST_F(MainWindow, PortProblemLeavesTheStatusBarWhenTheNewPortOpens)
{
    CidsimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--fast")})) << sim.errorString().toStdString();
    PortPaths::setDevicePath(2, sim.linkPath());
    start();
    ASSERT_FALSE(problemPanel().isEmpty());

    Cidcfg *settings = window->settingsWindow();
    settings->mnu_Par_Click();
    auto *port = settings->findChild<QComboBox *>(QStringLiteral("cboPort"));
    ASSERT_NE(port, nullptr);
    port->setCurrentIndex(1); // Com2
    settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    EXPECT_TRUE(state->serial.isOpen());
    EXPECT_EQ(problemPanel(), QString());
}

// A Save that cannot write config.dvn writes nothing else either: the web-template settings of
// [Avisos] used to reach DuvCid.conf while the message said nothing was written.
TEST_F(MainWindow, AFailedSettingsSaveWritesNeitherConfigDvnNorDuvCidConf)
{
    start();
    // config.dvn cannot be written (here: a folder of that name).
    QFile::remove(dir.file(QStringLiteral("config.dvn")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("config.dvn")));
    const auto filesOfTheProgramDir = [this] {
        QStringList out;
        QDirIterator it(
            dir.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            out.append(it.next());
        out.sort();
        return out;
    };
    const QString storePath = QSettings(QStringLiteral("DuvCid"), QStringLiteral("DuvCid")).fileName();
    const auto storeText = [&storePath] {
        QFile file(storePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    const QStringList filesBefore = filesOfTheProgramDir();
    const QByteArray storeBefore = storeText();

    Cidcfg *settings = window->settingsWindow();
    settings->mnu_Par_Click();
    auto *mode = settings->findChild<QComboBox *>(QStringLiteral("CbURL"));
    auto *address = settings->findChild<QLineEdit *>(QStringLiteral("TemplateBox"));
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(address, nullptr);
    mode->setCurrentIndex(mode->findText(QStringLiteral("Modelo")));
    address->clear();
    QTest::keyClicks(address, QStringLiteral("https://crm.example/?n={numero}"));
    ASSERT_TRUE(state->alerts.templateMode) << "the choice acts at once";
    prompter.shown.clear();
    settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();

    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts()[0].startsWith(u"Não foi possível salvar as configurações em config.dvn:"));
    EXPECT_EQ(filesOfTheProgramDir(), filesBefore) << "config.dvn, nor a file beside it";
    EXPECT_EQ(storeText(), storeBefore);
    QSettings store(QStringLiteral("DuvCid"), QStringLiteral("DuvCid"));
    EXPECT_FALSE(store.contains(QStringLiteral("Avisos/ModeloAtivo")));
    EXPECT_FALSE(store.contains(QStringLiteral("Avisos/ModeloEndereco")));
    EXPECT_TRUE(settings->isVisible()) << "open to try again";

    // Once config.dvn can be written, the same Save stores both.
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("config.dvn")));
    settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(ConfigRecord::UrlMode.read(dir.read(QStringLiteral("config.dvn"))), u"Nao");
    store.sync();
    EXPECT_TRUE(store.value(QStringLiteral("Avisos/ModeloAtivo")).toBool());
    EXPECT_EQ(
        store.value(QStringLiteral("Avisos/ModeloEndereco")).toString(), u"https://crm.example/?n={numero}");
}

// "Imprimir" replaces the call list only when a report really starts: refused or cancelled,
// the calls on screen stay.
TEST_F(MainWindow, ImprimirRefusedOrCancelledLeavesTheCallsOnScreen)
{
    start();
    const CallListModel::Row live {"1001", "R", "1", "33334444", "-", "05-Dez", "14:07", "--:--:--"};
    state->callList.insertTopRows({live});
    QAction *imprimir = window->findChild<QAction *>(QStringLiteral("Imprime2"));
    ASSERT_NE(imprimir, nullptr);

    prompter.shown.clear();
    imprimir->trigger(); // no call-log file read yet
    EXPECT_EQ(prompter.texts(), QStringList {"Primeiro deve-se Ler o Arquivo!"});
    ASSERT_EQ(state->callList.rowCount(), 1);
    EXPECT_EQ(state->callList.rowTexts(0), live);

    QByteArray calls;
    for (int i = 0; i < 3; ++i)
        calls
            += CallLogRecord {"E", "2", "ND", "ND", "55550000", "05-Dez", "15:00", "00:00:10", "-"}.toLine();
    dir.write(QStringLiteral("log1205.idc"), calls);
    state->callLog.ChosenFile = dir.file(QStringLiteral("log1205.idc"));
    state->callLog.RowCount = 3;
    prompter.answers.enqueue(false); // the print dialog cancelled
    imprimir->trigger();
    EXPECT_EQ(state->callList.rowCount(), 1);
    EXPECT_EQ(state->callList.rowTexts(0), live);
    EXPECT_EQ(state->callLog.ChosenFile, dir.file(QStringLiteral("log1205.idc")));

    const QString pdf = dir.file(QStringLiteral("report.pdf"));
    prompter.onPrinter = [&pdf](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    };
    imprimir->trigger();
    QElapsedTimer wait;
    wait.start();
    while (state->callLog.Printing && wait.elapsed() < 30000)
        QApplication::processEvents();
    EXPECT_EQ(state->callList.rowCount(), 3) << "a report that starts refills the list";
    EXPECT_EQ(pdfPages(pdf).size(), 1);
}
