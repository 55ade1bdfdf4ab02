/*
 * Drives the Cidcfg settings window through its real widgets, found by object name, against a fake
 * serial port, a scripted prompter and a temporary application folder holding config.dvn. Each
 * test starts from an emptied per-user store and a config file set up into the shared
 * LiveSettings. It then opens the window and changes lists, boxes or buttons. The checks cover the
 * live settings, the fixed-length config.dvn record, the keys kept in the DuvCid store, and the
 * signals and message boxes the window produces. Several tests stage a failure, such as a refused
 * port or a folder where a file must be written, then check that nothing partial was stored and
 * that the same Save succeeds once the cause is gone.
 */
#include "settings/widgets/Cidcfg.h"
#include "settings/ConfigRecord.h"
#include "settings/LiveSettings.h"
#include "settings/PortPaths.h"
#include "settings/UserLevel.h"
#include "settings/widgets/Senha.h"
#include "settings/widgets/SettingsMessages.h"

#include "settings/SettingsStore.h"
#include "support/FakeSerialPort.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <QtTest/QTest>

namespace {

// Font names handed both to ConfigFile::SETUP and to each window, so both work from the same font
// list.
const QStringList Fonts = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")};

// Sends one key press and one key release per character straight to the widget. The text therefore
// goes through the field's own key handling, including any length limit, rather than through
// setText.
void type(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

// The pointer moving over a frame's own area (its top-left corner), or entering a button.
void pointAt(QWidget *w)
{
    // Buttons react to the pointer entering them, so they get an Enter event; frames get a mouse
    // move instead.
    if (qobject_cast<QPushButton *>(w)) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w, &enter);
        return;
    }
    // The point (3,3) must fall on the frame itself and not on a child, or the move would belong
    // to the child and the frame's help would not be the one tested. The assertion names the
    // widget when it lands on a child.
    const QPointF at(3, 3);
    ASSERT_EQ(w->childAt(at.toPoint()), nullptr) << w->objectName().toStdString();
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

void choose(QComboBox *list, const QString &entry)
{
    // findText gives -1 for an entry the list lacks. The assertion reports the entry and returns
    // before setCurrentIndex, which with -1 would clear the list.
    const int index = list->findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    list->setCurrentIndex(index);
}

// A prompter that also notes the size of config.dvn each time a box is shown.
class FileWatchingPrompter final : public Prompter
{
public:
    // Keeps every text shown. For message and notify it also keeps a snapshot of config.dvn taken
    // at that moment, so a test can tell whether the file was written before or after a box
    // appeared. A missing or unreadable file is noted as empty.
    explicit FileWatchingPrompter(QString path)
        : m_path(std::move(path))
    {
    }
    QStringList texts;
    QList<QByteArray> fileAtMessage;

    void message(const QString &text, Icon) override
    {
        texts.append(text);
        QFile f(m_path);
        fileAtMessage.append(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    void notify(const QString &text, Icon icon) override { message(text, icon); }
    // Both questions answer OK or yes, so a flow that asks goes on as if confirmed.
    bool askOkCancel(const QString &text, Icon) override { return texts.append(text), true; }
    bool askYesNo(const QString &text, Icon) override { return texts.append(text), true; }
    // Text input, the file choosers and the printer choice return empty or false.
    std::optional<QString> input(const QString &, const QString &) override { return std::nullopt; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    bool choosePrinter(QPrinter &) override { return false; }

private:
    QString m_path;
};

// Members are destroyed in reverse order of declaration, so m_window and m_config go before port,
// live and dir, which both of them are built from.
class SettingsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Emptied before SETUP so that each test starts without keys left by an earlier test in
        // the store shared by the whole binary.
        freshSettingsStore();
        m_config = std::make_unique<ConfigFile>(dir.path());
        // SETUP is given live and the font list before any window is built, so each window starts
        // from its result.
        m_config->SETUP(live, Fonts);
    }
    Cidcfg &window(Prompter &p)
    {
        // Each call builds a new window over the same live settings, port and folder, and destroys
        // the previous one.
        m_window = std::make_unique<Cidcfg>(live, p, port, dir.path(), Fonts);
        return *m_window;
    }
    template<class T> T *child(const char *name)
    {
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function returning a
        // value. A missing widget marks the test failed and comes back as null.
        T *found = m_window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Reads config.dvn afresh on each call. Tests compare its size or read single fields from it
    // through ConfigRecord.
    QByteArray record() const { return dir.read(QStringLiteral("config.dvn")); }

    TempAppDir dir;
    LiveSettings live;
    FakeSerialPort port;
    ScriptedPrompter prompter;
    std::unique_ptr<ConfigFile> m_config;
    std::unique_ptr<Cidcfg> m_window;
};

} // namespace

TEST_F(SettingsWindow, ListsActOnTheLiveSettingsAtOnceEvenAfterCancel)
{
    Cidcfg &w = window(prompter);
    w.mnu_Par_Click();
    ASSERT_TRUE(w.isVisible());
    int cancels = 0;
    // Counts the cancelled signal so the test can check that Cancel and the close button each emit
    // it once.
    QObject::connect(&w, &Cidcfg::cancelled, [&cancels] { ++cancels; });
    QList<LiveSetting> changed;
    // Records each kind of change once, in first-seen order, so the check below depends on which
    // lists reported and in what order, not on how often each fired.
    QObject::connect(&w, &Cidcfg::liveSettingChanged, [&changed](LiveSetting which) {
        if (!changed.contains(which))
            changed.append(which);
    });

    choose(child<QComboBox>("CbUser"), QStringLiteral("Junior"));
    choose(child<QComboBox>("CbURL"), QStringLiteral("Sim2"));
    choose(child<QComboBox>("CbLinhas"), QStringLiteral("08"));
    choose(child<QComboBox>("CbGRV3"), QStringLiteral("3"));
    // The blanks typed around the address are trimmed before it reaches live.SiteBox.
    type(child<QLineEdit>("SiteBox"), QStringLiteral("  http://site.example/  "));
    child<QPushButton>("cmdCancel")->click();

    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(cancels, 1);
    // Choosing Junior takes effect in live even though the window is then cancelled.
    EXPECT_TRUE(UserLevel::isJunior(live)) << "a guarded action refuses at once";
    EXPECT_EQ(live.CbURL, u"Sim2");
    EXPECT_EQ(live.CbLinhas, u"08");
    EXPECT_EQ(live.CbGRV3, u"3");
    EXPECT_EQ(live.SiteBox, u"http://site.example/");
    EXPECT_EQ(live.lineCount(), 8);
    EXPECT_EQ(live.webPageMode(), WebPageMode::Number);
    // Five lists were changed, so five kinds are reported, in the order the lists were changed.
    EXPECT_EQ(changed,
        QList<LiveSetting>({LiveSetting::UserLevel, LiveSetting::WebPageMode, LiveSetting::LineCount,
            LiveSetting::BlockTime, LiveSetting::WebAddress}))
        << "each list says what it changed";
    // A size of 0 shows that config.dvn still holds nothing after Cancel.
    EXPECT_EQ(record().size(), 0) << "Cancel writes nothing";

    w.mnu_Par_Click();
    choose(child<QComboBox>("CbUser"), QStringLiteral("Master"));
    w.close(); // the close button acts as Cancel
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(cancels, 2);
    // Master, chosen in the second session, also applies at once and undoes Junior.
    EXPECT_FALSE(UserLevel::isJunior(live));
}

TEST_F(SettingsWindow, AddressIsCutTo255AndLimparStoresEmpty)
{
    Cidcfg &w = window(prompter);
    w.mnu_Par_Click();
    auto *site = child<QLineEdit>("SiteBox");
    // 300 characters: more than the record keeps, but fewer than the box accepts.
    type(site, QString(300, u'x'));
    EXPECT_EQ(site->text().size(), 300) << "the box takes up to 500";
    child<QPushButton>("cmdOK")->click();
    // On save the address is cut to 255 characters. The record keeps its fixed length
    // ConfigRecord::Length whatever the address length.
    EXPECT_EQ(ConfigRecord::UrlAddress.read(record()), QString(255, u'x'));
    EXPECT_EQ(record().size(), ConfigRecord::Length);

    w.mnu_Par_Click();
    // Limpar empties the box, and saving then stores an empty address.
    child<QPushButton>("Limpar")->click();
    EXPECT_TRUE(site->text().isEmpty());
    child<QPushButton>("cmdOK")->click();
    EXPECT_EQ(ConfigRecord::UrlAddress.read(record()), QString());
}

TEST_F(SettingsWindow, SaveAfterPortFailureWarnsBeforeWritingThenSaves)
{
    // The watching prompter takes a snapshot of config.dvn at each box, showing whether the
    // warning came before the write.
    FileWatchingPrompter watching(dir.file(QStringLiteral("config.dvn")));
    Cidcfg &w = window(watching);
    // 9 is the value Serial1 leaves in PortFailed after a failed open, as PortFailureAtStart
    // shows. With it set, Save warns before writing.
    live.PortFailed = 9;
    w.showSettings();
    choose(child<QComboBox>("CbUser"), QStringLiteral("Senior"));
    child<QPushButton>("cmdOK")->click();

    // Exactly two boxes are shown: the restart warning, then the reload notice.
    ASSERT_EQ(watching.texts,
        QStringList({"Você deve reinicializar esse Programa",
            "- Reinicialize o programa para carregar as novas configurações -"}));
    // The first snapshot is empty, so the record was written only after the warning.
    EXPECT_TRUE(watching.fileAtMessage.first().isEmpty()) << "nothing written before the warning";
    EXPECT_EQ(ConfigRecord::UserLevel.read(record()), u"Senior");
    EXPECT_FALSE(w.isVisible());
}

TEST_F(SettingsWindow, RecordIsWrittenEvenWhenThePortPartFails)
{
    Cidcfg &w = window(prompter);
    // Serial1 opens the starting port, which the later port.port check shows to be 1.
    w.Serial1();
    // The fake refuses port 7 and reports the given error text.
    port.refusedPorts = {7};
    port.error = QStringLiteral("Porta recusada pelo sistema");
    // Drops the events of the startup open, so only the save's port actions could remain.
    port.events.clear();
    w.mnu_Par_Click();
    choose(child<QComboBox>("CbLinhas"), QStringLiteral("12"));
    // Index 6 is Com7, the refused port, since index 0 is Com1.
    child<QComboBox>("cboPort")->setCurrentIndex(6);
    child<QPushButton>("cmdOK")->click();

    // The line count reaches config.dvn even though the port part fails.
    EXPECT_EQ(ConfigRecord::LineCount.read(record()), u"12");
    EXPECT_EQ(prompter.texts(), QStringList({"Porta recusada pelo sistema"}));
    EXPECT_TRUE(w.isVisible()) << "the window stays open after a port failure";
    // The fake still reports port 1 and CommPort is not stored, so the refused choice is kept out
    // of both.
    EXPECT_EQ(port.port, 1);
    EXPECT_TRUE(readStore(QStringLiteral("CommPort")).isEmpty());
}

TEST_F(SettingsWindow, AFailedSaveKeepsTheWindowOpenAndSaysWhatWasNotStored)
{
    Cidcfg &w = window(prompter);
    EXPECT_EQ(w.Serial1(), PortSetup::Serial1Outcome::Opened);
    // config.dvn cannot be written (here: a folder of that name).
    QFile::remove(dir.file(QStringLiteral("config.dvn")));
    // A folder with the file's name makes every write of config.dvn fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("config.dvn")));
    int saved = 0;
    QObject::connect(&w, &Cidcfg::saved, [&saved] { ++saved; });
    w.mnu_Par_Click();
    port.events.clear();
    choose(child<QComboBox>("CbUser"), QStringLiteral("Senior"));
    // Index 3 is Com4.
    child<QComboBox>("cboPort")->setCurrentIndex(3);
    child<QPushButton>("cmdOK")->click();

    // Only one box appears. It carries the exclamation icon, lists each part that was not stored,
    // and has no restart notice.
    ASSERT_EQ(prompter.texts().size(), 1);
    const QString text = prompter.texts()[0];
    EXPECT_TRUE(text.startsWith("Não foi possível salvar as configurações em config.dvn:"))
        << text.toStdString();
    for (const char *item : {"senha", "nível de usuário", "cores", "fonte", "porta serial"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(item))) << item;
    EXPECT_FALSE(text.contains("Reinicialize"));
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Exclamation);
    EXPECT_TRUE(w.isVisible()) << "the window stays open to try again";
    EXPECT_EQ(saved, 0);
    // The port is neither closed nor reopened and CommPort stays absent, so a failed write changes
    // nothing outside the window.
    EXPECT_TRUE(port.events.isEmpty()) << "the port is left as it was";
    EXPECT_TRUE(readStore(QStringLiteral("CommPort")).isEmpty());

    // Once the cause is gone the same Save stores everything.
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("config.dvn")));
    prompter.shown.clear();
    // The same click, with the window still holding Senior and Com4, now writes the record, stores
    // CommPort 4, emits saved once and closes the window.
    child<QPushButton>("cmdOK")->click();
    EXPECT_EQ(ConfigRecord::UserLevel.read(record()), u"Senior");
    EXPECT_EQ(readStore(QStringLiteral("CommPort")), u"4");
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(w.isVisible());
}

// DuvCid.conf takes the port and the template of the same save: when it cannot be written,
// config.dvn must not be written alone while the port and the template are lost.
TEST_F(SettingsWindow, ADuvCidConfThatCannotBeWrittenStopsTheSaveBeforeConfigDvn)
{
    Cidcfg &w = window(prompter);
    EXPECT_EQ(w.Serial1(), PortSetup::Serial1Outcome::Opened);
    int saved = 0;
    int templateSaves = 0;
    QObject::connect(&w, &Cidcfg::saved, [&saved] { ++saved; });
    QObject::connect(&w, &Cidcfg::webTemplateSaveRequested, [&templateSaves] { ++templateSaves; });
    w.mnu_Par_Click();
    port.events.clear();
    // Snapshot of config.dvn taken before Save, to show it is left byte for byte.
    const QByteArray before = record();
    choose(child<QComboBox>("CbUser"), QStringLiteral("Senior"));
    child<QComboBox>("cboPort")->setCurrentIndex(3);

    // Here: a folder where the file should be.
    const QString store = QSettings(QStringLiteral("DuvCid"), QStringLiteral("DuvCid")).fileName();
    // fileName gives the path QSettings writes to. Removing that file and making a folder there
    // leaves the store unwritable.
    QFile::remove(store);
    ASSERT_TRUE(QDir().mkpath(store));
    // The guard removes the folder if an ASSERT ends the test early, since the store folder is
    // shared by the whole test binary.
    auto removeFolder = qScopeGuard([&store] { QDir().rmdir(store); });
    child<QPushButton>("cmdOK")->click();

    // The single box names the store path through StoreSaveFailed.
    EXPECT_EQ(prompter.texts(), QStringList {SettingsMessages::StoreSaveFailed.arg(store)});
    EXPECT_EQ(prompter.shown.value(0).icon, Prompter::Icon::Exclamation);
    EXPECT_EQ(record(), before) << "config.dvn as it was";
    EXPECT_TRUE(QFileInfo(store).isDir()) << "nor anything in DuvCid.conf's place";
    // The folder is still empty, so nothing was written in the store's place either.
    EXPECT_TRUE(QDir(store).isEmpty());
    EXPECT_EQ(saved, 0);
    // Neither saved nor the template save request was emitted, so the template was not stored
    // apart from the rest.
    EXPECT_EQ(templateSaves, 0);
    EXPECT_TRUE(port.events.isEmpty()) << "the port is left as it was";
    EXPECT_TRUE(w.isVisible());

    // The guard is dismissed because the folder is removed here with a checked rmdir.
    removeFolder.dismiss();
    ASSERT_TRUE(QDir().rmdir(store));
    // With the folder gone, the same Save stores the level and CommPort 4 and asks once for the
    // template save.
    child<QPushButton>("cmdOK")->click();
    EXPECT_EQ(ConfigRecord::UserLevel.read(record()), u"Senior");
    EXPECT_EQ(readStore(QStringLiteral("CommPort")), u"4");
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(templateSaves, 1);
}

TEST_F(SettingsWindow, ChangedPortIsStoredAndReopened)
{
    Cidcfg &w = window(prompter);
    EXPECT_EQ(w.Serial1(), PortSetup::Serial1Outcome::Opened);
    // Clears the startup open so that the events checked below are Save's alone.
    port.events.clear();
    int clockStops = 0, clockStarts = 0, appearance = 0;
    QObject::connect(&w, &Cidcfg::clockSequenceStopped, [&clockStops] { ++clockStops; });
    QObject::connect(&w, &Cidcfg::clockSettingsRequested, [&clockStarts] { ++clockStarts; });
    QObject::connect(&w, &Cidcfg::appearanceChanged, [&appearance] { ++appearance; });
    w.mnu_Par_Click();
    child<QComboBox>("cboPort")->setCurrentIndex(3);
    child<QPushButton>("cmdOK")->click();

    // Save closes the old port 1, then selects port 4 and opens it; the index 3 choice becomes
    // port 4.
    EXPECT_EQ(port.events, QStringList({"close:1", "port:4", "open:4"}));
    EXPECT_EQ(readStore(QStringLiteral("CommPort")), u"4");
    // The line settings and the echo flag are stored along with the port, although this test never
    // changes them.
    EXPECT_EQ(readStore(QStringLiteral("Settings")), u"19200,N,8,1");
    EXPECT_EQ(readStore(QStringLiteral("Echo")), u"False");
    EXPECT_EQ(
        prompter.texts(), QStringList({"- Reinicialize o programa para carregar as novas configurações -"}));
    EXPECT_EQ(prompter.shown.last().icon, Prompter::Icon::Exclamation);
    // Save emits one appearance change, one clock stop and one clock restart request.
    EXPECT_EQ(appearance, 1);
    EXPECT_EQ(clockStarts, 1);
    EXPECT_EQ(clockStops, 1);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(SettingsWindow, PortFailureAtStartOpensTheSettingsThroughThePassword)
{
    // Every open fails, so Serial1 asks for a new port and marks live.PortFailed with 9.
    port.openResult = SerialPortControl::OpenResult::Failed;
    Cidcfg &w = window(prompter);
    EXPECT_EQ(w.Serial1(), PortSetup::Serial1Outcome::ConfigureNewPort);
    EXPECT_EQ(live.PortFailed, 9);
    EXPECT_TRUE(w.isVisible()) << "no password set: straight in";
    w.hide();

    // With a password, a failing port is no way past it.
    live.SettingsPassword = QStringLiteral("Chave1");
    EXPECT_EQ(w.Serial1(), PortSetup::Serial1Outcome::ConfigureNewPort);
    EXPECT_FALSE(w.isVisible());
    // The password window is shown instead of the settings.
    ASSERT_NE(w.passwordWindow(), nullptr);
    EXPECT_TRUE(w.passwordWindow()->isVisible());
}

TEST_F(SettingsWindow, PreviewFollowsTheAppearanceLists)
{
    Cidcfg &w = window(prompter);
    w.showSettings();
    // amba2 is colour number 0x0000FF, red in the low byte. The preview background is therefore
    // (255,0,0), and live.BackColorValue holds its decimal text 255.
    choose(child<QComboBox>("cboCor1"), QStringLiteral("amba2"));
    choose(child<QComboBox>("cboCor2"), QStringLiteral("white"));
    choose(child<QComboBox>("cboTipo"), QStringLiteral("Itálico Negrito"));
    choose(child<QComboBox>("cboSize"), QStringLiteral("14"));

    auto *preview = child<QLabel>("Display1");
    EXPECT_EQ(preview->text(), u"KORVANE");
    EXPECT_EQ(preview->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(preview->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    // The style Itálico Negrito sets both bold and italic.
    EXPECT_TRUE(preview->font().bold());
    EXPECT_TRUE(preview->font().italic());
    EXPECT_EQ(preview->font().pointSize(), 14);
    EXPECT_EQ(live.BackColorName, u"amba2");
    EXPECT_EQ(live.BackColorValue, u"255");
    EXPECT_EQ(live.FontStyle, u"Itálico Negrito");
}

TEST_F(SettingsWindow, ValuesTheListsLackAreKeptThroughSave)
{
    // A font this machine lacks and a size outside the list: shown and stored unchanged.
    live.FontName = QStringLiteral("Tahoma");
    live.FontSize = QStringLiteral("20");
    live.BackColorName = QStringLiteral("roxo1");
    Cidcfg &w = window(prompter);
    w.showSettings();
    // Saving without touching any list stores the font, size and colour name as they were held in
    // live.
    child<QPushButton>("cmdOK")->click();
    EXPECT_EQ(ConfigRecord::FontName.read(record()), u"Tahoma");
    EXPECT_EQ(ConfigRecord::FontSize.read(record()), u"20");
    EXPECT_EQ(ConfigRecord::BackColorName.read(record()), u"roxo1");
}

TEST_F(SettingsWindow, HelpBoxExplainsWhatThePointerOrOpenListIsOn)
{
    Cidcfg &w = window(prompter);
    w.showSettings();
    auto *help = child<QPlainTextEdit>("ObsCFG");
    // Each row names a control, says whether its help appears by opening it as a list or by
    // pointing at it, and gives the start of the expected help text.
    const struct {
        const char *control;
        bool isList;
        const char *startsWith;
    } rows[] = {
        {"CbGRV3", true, "Selecione o tempo de interrupção do bloqueio"},
        {"CbURL", true, "PARA ABRIR UMA PAGINA DA INTERNET"},
        {"cboPort", true, "Selecione o numero da Porta COM que aparece no gerenciador de dispositivos"},
        {"CbLinhas", true, "Quantidade de linhas instaladas e monitoradas.\nSelecionar quantas"},
        {"CbUser", true, "Usuário Master - Pleno controle das operações\nUsuário Senior"},
        {"fraConnection", false, "PARA ABRIR UMA PAGINA DA INTERNET"},
        {"QuadroCores", false, "Escolher as cores da tela principal e da listagem da agenda"},
        {"Frame5", false, "Clicar no quadro da seleção desejada"},
        {"TelaCFG4", false, "A SENHA EVITA QUE PESSOAS NÃO AUTORIZADAS"},
        {"cmdOK", false, "Clicar para SALVAR as configurações\n"},
        {"cmdCancel", false, "Clicar para CANCELAR as alterações"},
    };
    for (const auto &row : rows) {
        // Cleared first so that text from the previous row cannot pass the check.
        help->clear();
        if (row.isList) {
            auto *list = child<QComboBox>(row.control);
            // Opening and closing the popup is enough for a list to show its help.
            list->showPopup();
            list->hidePopup();
        } else {
            pointAt(child<QWidget>(row.control));
        }
        EXPECT_TRUE(help->toPlainText().startsWith(QString::fromUtf8(row.startsWith)))
            << row.control << ": " << help->toPlainText().toStdString();
    }
    // The pointer over a list inside a frame keeps the list's help.
    auto *lines = child<QComboBox>("CbLinhas");
    lines->showPopup();
    lines->hidePopup();
    const QString linesHelp = help->toPlainText();
    // The move is sent to the frame, with the list's centre in frame coordinates; the frame must
    // not replace the list's help with its own.
    QWidget *frame = lines->parentWidget();
    QMouseEvent overList(QEvent::MouseMove, QPointF(lines->geometry().center()),
        QPointF(frame->mapToGlobal(lines->geometry().center())), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &overList);
    EXPECT_EQ(help->toPlainText(), linesHelp);

    // TelaCFG4's help ends with the way to switch the password off.
    pointAt(child<QWidget>("TelaCFG4"));
    EXPECT_TRUE(help->toPlainText().endsWith(u"voltar as configurações anteriores.\n\nPara DESATIVAR o "
                                             u"pedido de SENHA, digite a palavra 'nosenha' nos DOIS "
                                             u"campos e confirme."));
}

TEST_F(SettingsWindow, ControlsCarryTheirCaptionsAndTooltips)
{
    window(prompter);
    EXPECT_EQ(child<QGroupBox>("fraConnection")->title(), u"Acessar um endereço da internet");
    EXPECT_EQ(child<QGroupBox>("QuadroCores")->title(), u"Fontes e Cores ");
    EXPECT_EQ(child<QGroupBox>("Frame5")->title(), u"Diversos");
    EXPECT_EQ(child<QGroupBox>("Frame7")->title(), u"Observações");
    EXPECT_EQ(child<QGroupBox>("TelaCFG4")->title(), u"Senha");
    EXPECT_EQ(child<QPushButton>("cmdOK")->text(), u"Salvar");
    EXPECT_EQ(child<QPushButton>("SenhaOK1")->text(), u"Aceitar");
    EXPECT_EQ(child<QComboBox>("CbURL")->toolTip(), u"Tamanho da fonte");
    // Twenty colours, the first of them azul1.
    EXPECT_EQ(child<QComboBox>("cboCor1")->count(), 20);
    EXPECT_EQ(child<QComboBox>("cboCor1")->itemText(0), u"azul1");
    EXPECT_EQ(child<QComboBox>("CbLinhas")->itemText(0), u"01");
    // Forty line counts starting at 01, ten blocking times, and 32 ports.
    EXPECT_EQ(child<QComboBox>("CbLinhas")->count(), 40);
    EXPECT_EQ(child<QComboBox>("CbGRV3")->count(), 10);
    EXPECT_EQ(child<QComboBox>("cboSize")->itemText(8), u"14");
    EXPECT_EQ(child<QComboBox>("cboPort")->count(), 32);
    // isVisibleTo checks visibility relative to the window, so it holds even while the window
    // itself is not shown.
    EXPECT_FALSE(child<QComboBox>("cboSpeed")->isVisibleTo(m_window.get()));
}

TEST_F(SettingsWindow, MappedPortShowsItsDevicePath)
{
    // Port number 2 is mapped to a device both in the store and in the fake, so its entry, Com2 at
    // index 1, shows the path.
    PortPaths::setDevicePath(2, QStringLiteral("/dev/ttyUSB0"));
    port.paths[2] = QStringLiteral("/dev/ttyUSB0");
    window(prompter);
    auto *ports = child<QComboBox>("cboPort");
    EXPECT_EQ(ports->itemText(0), u"Com1");
    EXPECT_EQ(ports->itemText(1), u"Com2  (/dev/ttyUSB0)");
    ports->setCurrentIndex(1);
    // Selecting the entry shows its device in the portPath label.
    EXPECT_EQ(child<QLabel>("portPath")->text(), u"Dispositivo: /dev/ttyUSB0");
}

TEST_F(SettingsWindow, PortDeviceIsChosenWithoutEditingFiles)
{
    Cidcfg &w = window(prompter);
    w.showSettings();
    // Index 2 is Com3.
    child<QComboBox>("cboPort")->setCurrentIndex(2);
    // click blocks until the device dialog closes, so this zero timer fires inside the dialog's
    // own event loop. It enters a path with blanks around it and accepts.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QComboBox *>(QStringLiteral("device"))
            ->setCurrentText(QStringLiteral(" /dev/ttyUSB3 "));
        dialog->accept();
    });
    child<QPushButton>("portDevice")->click();
    // The path is stored trimmed, under the key Com3.
    EXPECT_EQ(readStore(QStringLiteral("Com3")), u"/dev/ttyUSB3");
    port.paths[3] = PortPaths::devicePath(3); // the real link reads the same store
    // Reopening rebuilds the port list, which now shows the new device.
    w.mnu_Par_Click();
    EXPECT_EQ(child<QComboBox>("cboPort")->itemText(2), u"Com3  (/dev/ttyUSB3)");
}

TEST_F(SettingsWindow, TemplateModeActsAtOnceAndConfigDvnKeepsNao)
{
    Cidcfg &w = window(prompter);
    // Sets the template mode off with an address; TemplateBox shows TemplateText when the window
    // opens.
    w.setWebTemplate(false, QStringLiteral("https://crm.example/?t={numero}"));
    w.mnu_Par_Click();
    EXPECT_EQ(child<QLineEdit>("TemplateBox")->text(), w.TemplateText);
    QList<std::pair<bool, QString>> changes;
    int saves = 0;
    QObject::connect(&w, &Cidcfg::webTemplateChanged, [&](bool on, const QString &address) {
        changes.append({on, address});
    });
    QObject::connect(&w, &Cidcfg::webTemplateSaveRequested, [&] { ++saves; });

    // Modelo is the list entry for the template mode. Choosing it and typing an address emits
    // webTemplateChanged with the mode on and the address trimmed.
    choose(child<QComboBox>("CbURL"), QStringLiteral("Modelo"));
    child<QLineEdit>("TemplateBox")->clear();
    type(child<QLineEdit>("TemplateBox"), QStringLiteral(" https://crm.example/?n={nome} "));
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(
        changes.last(), (std::pair<bool, QString> {true, QStringLiteral("https://crm.example/?n={nome}")}));
    EXPECT_EQ(live.CbURL, u"Nao") << "the device's web-page modes open nothing meanwhile";
    child<QPushButton>("cmdOK")->click();
    EXPECT_EQ(saves, 1);
    // Save asks once for the template to be saved, while config.dvn keeps Nao as its URL mode.
    EXPECT_EQ(ConfigRecord::UrlMode.read(record()), QStringLiteral("Nao")) << "an older copy reads Nao";

    // Opened again, the list shows the template mode the owner keeps.
    w.setWebTemplate(true, w.TemplateText);
    w.mnu_Par_Click();
    EXPECT_EQ(child<QComboBox>("CbURL")->currentText(), QStringLiteral("Modelo"));
    // An older copy may have stored another mode in config.dvn: the template mode still wins.
    live.CbURL = QStringLiteral("Sim2");
    // While the template mode is on, Form_Load resets live.CbURL to Nao whatever config.dvn held.
    w.Form_Load();
    EXPECT_EQ(live.CbURL, u"Nao");

    // Choosing a device mode turns the template mode off and puts that mode into live at once.
    choose(child<QComboBox>("CbURL"), QStringLiteral("Sim1"));
    EXPECT_FALSE(w.TemplateMode);
    EXPECT_EQ(live.CbURL, u"Sim1");
}

TEST_F(SettingsWindow, EscInAnOpenListClosesTheListOnlyThenCancelsTheWindow)
{
    Cidcfg &w = window(prompter);
    w.mnu_Par_Click();
    ASSERT_TRUE(w.isVisible());
    int cancels = 0;
    QObject::connect(&w, &Cidcfg::cancelled, [&cancels] { ++cancels; });

    // Each of three lists, of different kinds, is opened and closed with Esc in turn.
    for (const char *name : {"CbUser", "cboCor1", "CbURL"}) {
        auto *list = child<QComboBox>(name);
        list->setFocus();
        list->showPopup();
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << name;
        // Through the window system to the open list, as the X server delivers it.
        QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
        // The popup closes, the window stays, and cancelled is not emitted.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << name;
        EXPECT_TRUE(w.isVisible()) << name;
        EXPECT_EQ(cancels, 0) << name;
    }

    // With no list open, Esc is Cancel.
    QTest::keyClick(child<QComboBox>("CbUser"), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(cancels, 1);
}

TEST_F(SettingsWindow, TabGoesThroughTheFieldsFromTopToBottom)
{
    Cidcfg &w = window(prompter);
    w.mnu_Par_Click();
    QStringList chain;
    QWidget *first = child<QLineEdit>("SiteBox");
    QWidget *at = first;
    // Walks the focus chain from SiteBox, keeping visible, tab-reachable, named widgets of this
    // window. The cap of 40 ends the walk if the chain never comes back to SiteBox.
    do {
        if (at->isVisible() && (at->focusPolicy() & Qt::TabFocus) && !at->objectName().isEmpty()
            && at->window() == &w)
            chain.append(at->objectName());
        at = at->nextInFocusChain();
    } while (at && at != first && chain.size() < 40);
    EXPECT_EQ(chain.join(u' ').toStdString(),
        "SiteBox CbURL Limpar TemplateBox cboCor1 cboCor2 cboFont cboSize cboTipo cboPort portDevice CbUser "
        "CbLinhas CbGRV3 Senha1a Senha1b SenhaOK1 ObsCFG cmdOK cmdCancel");

    // The fields of each frame are in the order they are drawn.
    for (const QStringList &frame : {QStringList({"cboCor1", "cboCor2", "cboFont", "cboSize", "cboTipo"}),
             QStringList({"cboPort", "CbUser", "CbLinhas", "CbGRV3"}),
             QStringList({"Senha1a", "Senha1b", "SenhaOK1"})}) {
        // Within each frame the top edges, mapped into window coordinates, must strictly grow;
        // starting at -1 lets a first field at y 0 pass.
        int lastY = -1;
        for (const QString &name : frame) {
            const QWidget *field = w.findChild<QWidget *>(name);
            ASSERT_NE(field, nullptr);
            const int y = field->mapTo(&w, QPoint(0, 0)).y();
            EXPECT_GT(y, lastY) << name.toStdString();
            lastY = y;
        }
    }
}
