/*
 * Tests the password gate in front of the settings window. Each test builds a fresh settings store
 * and folder, loads the configuration into `live`, and constructs `Cidcfg` with a fake serial port
 * and a scripted prompter that records messages. `mnu_Par_Click` either shows the settings at
 * once, when the password is "nosenha", or opens a `Senha` window. A right entry in that window
 * closes it and shows the settings. A wrong entry keeps it open with the field emptied and a
 * message shown. The last two tests change the password through the `Senha1a`/`Senha1b`/`SenhaOK1`
 * fields of the settings window itself.
 */
#include "settings/ConfigFile.h"
#include "settings/LiveSettings.h"
#include "settings/PasswordRules.h"
#include "settings/widgets/Cidcfg.h"
#include "settings/widgets/Senha.h"

#include "settings/SettingsStore.h"
#include "support/FakeSerialPort.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Each character goes in as its own key press carrying that character as event text, so the widget
// handles it as typed input, length limit included.
void type(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

class PasswordWindows : public ::testing::Test
{
protected:
    // The store is reset and `live` filled from the configuration before `Cidcfg` is built, since
    // the constructor takes `live`, the prompter, the port and the folder.
    void SetUp() override
    {
        freshSettingsStore();
        ConfigFile(dir.path()).SETUP(live, {});
        settings = std::make_unique<Cidcfg>(live, prompter, port, dir.path(), QStringList());
    }
    // Uses `EXPECT_NE` rather than `ASSERT_NE` because gtest's fatal assertions cannot be used in
    // a function that returns a value. A missing child is still reported, with its object name.
    template<class T> T *field(QWidget *in, const char *name)
    {
        T *found = in->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Opens the settings through the menu and types entry into the password window.
    Senha *openWith(const QString &entry)
    {
        settings->mnu_Par_Click();
        Senha *senha = settings->passwordWindow();
        if (!senha)
            return nullptr;
        type(field<QLineEdit>(senha, "DspSenha"), entry);
        field<QPushButton>(senha, "cmdOK")->click();
        // Flushing deferred deletions makes a window closed by OK actually go away. After a right
        // entry `passwordWindow()` then gives nullptr, and after a wrong one it gives the same
        // window.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return settings->passwordWindow();
    }

    TempAppDir dir;
    LiveSettings live;
    FakeSerialPort port;
    ScriptedPrompter prompter;
    std::unique_ptr<Cidcfg> settings;
};

} // namespace

TEST_F(PasswordWindows, NoPasswordOpensTheSettingsDirectly)
{
    // A fresh configuration holds "nosenha", which the menu treats as no password at all.
    ASSERT_EQ(live.SettingsPassword, u"nosenha");
    settings->mnu_Par_Click();
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->passwordWindow(), nullptr);
}

TEST_F(PasswordWindows, EntryIsExactAndRetriedWithoutLimit)
{
    live.SettingsPassword = QStringLiteral("SENHA");
    settings->mnu_Par_Click();
    Senha *senha = settings->passwordWindow();
    ASSERT_NE(senha, nullptr);
    EXPECT_EQ(field<QLabel>(senha, "prisenha")->text(), u"Digite a Senha");
    EXPECT_EQ(field<QLineEdit>(senha, "DspSenha")->toolTip(), u"Senha de acesso");

    // The entries differ by case, are empty, or add a trailing blank. Each is refused, so the
    // comparison neither trims nor folds case. Three tries give three identical messages and no
    // lockout.
    for (const char *wrong : {"senha", "", "SENHA "}) {
        EXPECT_EQ(openWith(QString::fromLatin1(wrong)), senha) << wrong;
        EXPECT_FALSE(settings->isVisible()) << wrong;
        EXPECT_TRUE(field<QLineEdit>(senha, "DspSenha")->text().isEmpty()) << "emptied for another try";
    }
    EXPECT_EQ(prompter.texts(), QStringList(3, QStringLiteral("Senha Inválida!!!")));
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::None);

    EXPECT_EQ(openWith(QStringLiteral("SENHA")), nullptr) << "closed after the right entry";
    EXPECT_TRUE(settings->isVisible());
}

TEST_F(PasswordWindows, CancelLeavesTheSettingsClosed)
{
    live.SettingsPassword = QStringLiteral("abc");
    settings->mnu_Par_Click();
    // A `QPointer` becomes null once the window is deleted, which lets the test see that Cancel
    // destroyed it.
    QPointer<Senha> senha = settings->passwordWindow();
    ASSERT_TRUE(senha);
    field<QPushButton>(senha, "cmdCancel")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(senha);
    EXPECT_FALSE(settings->isVisible());
}

TEST_F(PasswordWindows, NinthCharacterCannotBeTyped)
{
    live.SettingsPassword = QStringLiteral("abc");
    settings->mnu_Par_Click();
    for (QLineEdit *entry : {field<QLineEdit>(settings->passwordWindow(), "DspSenha"),
             field<QLineEdit>(settings.get(), "Senha1a"), field<QLineEdit>(settings.get(), "Senha1b")}) {
        // Nine keys leave "12345678" in each of the three fields, so all of them stop at eight
        // characters and echo as password dots.
        type(entry, QStringLiteral("123456789"));
        EXPECT_EQ(entry->text(), u"12345678") << entry->objectName().toStdString();
        EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
    }
}

TEST_F(PasswordWindows, ChangeInTheSettingsWindow)
{
    settings->showSettings();
    auto *first = field<QLineEdit>(settings.get(), "Senha1a");
    auto *second = field<QLineEdit>(settings.get(), "Senha1b");
    auto *accept = field<QPushButton>(settings.get(), "SenhaOK1");

    // With the second field empty, accept does nothing visible: no message, the first entry is
    // kept, and the password is unchanged.
    type(first, QStringLiteral("Nova1"));
    accept->click();
    EXPECT_TRUE(prompter.texts().isEmpty()) << "second entry empty: no message";
    EXPECT_EQ(first->text(), u"Nova1");
    EXPECT_EQ(live.SettingsPassword, u"nosenha");

    first->clear();
    // A mismatch (empty against "Nova1") shows the invalid message and empties both fields.
    type(second, QStringLiteral("Nova1"));
    accept->click();
    EXPECT_EQ(prompter.texts(), QStringList({"Senha Inválida!!!"}));
    EXPECT_TRUE(first->text().isEmpty() && second->text().isEmpty());

    // Matching entries take effect in `live` at once, before any save.
    type(first, QStringLiteral("Nova1"));
    type(second, QStringLiteral("Nova1"));
    accept->click();
    EXPECT_EQ(
        prompter.texts().last(), u"Nova senha aceita com sucesso !!!\nSalve as configurações para completar");
    EXPECT_EQ(live.SettingsPassword, u"Nova1");

    // In force at once and not undone by Cancel; the next "Setup geral" asks for it.
    field<QPushButton>(settings.get(), "cmdCancel")->click();
    // Cancel did not restore the old password, so the menu now asks for "Nova1".
    settings->mnu_Par_Click();
    ASSERT_NE(settings->passwordWindow(), nullptr);
    EXPECT_FALSE(settings->isVisible());

    // Switched off again with "nosenha" in both fields, then saved.
    EXPECT_EQ(openWith(QStringLiteral("Nova1")), nullptr);
    // Typing "nosenha" twice turns the password off again.
    type(first, QStringLiteral("nosenha"));
    type(second, QStringLiteral("nosenha"));
    accept->click();
    field<QPushButton>(settings.get(), "cmdOK")->click();
    // After OK saves, the eight bytes from offset 14 of config.dvn hold the password padded with a
    // blank: "nosenha" plus one space.
    EXPECT_EQ(dir.read(QStringLiteral("config.dvn")).mid(14, 8), QByteArray("nosenha "));
    settings->mnu_Par_Click();
    EXPECT_EQ(settings->passwordWindow(), nullptr);
    EXPECT_TRUE(settings->isVisible());
}

TEST_F(PasswordWindows, APasswordThatWouldNotSurviveASaveIsRefusedWithTheReason)
{
    settings->showSettings();
    auto *first = field<QLineEdit>(settings.get(), "Senha1a");
    auto *second = field<QLineEdit>(settings.get(), "Senha1b");
    // A leading blank is refused with the `BlankAtEnds` message, both fields are cleared and the
    // old password stays.
    type(first, QStringLiteral(" ab"));
    type(second, QStringLiteral(" ab"));
    field<QPushButton>(settings.get(), "SenhaOK1")->click();
    EXPECT_EQ(prompter.texts(), QStringList({PasswordRules::Messages::BlankAtEnds}));
    EXPECT_TRUE(first->text().isEmpty() && second->text().isEmpty());
    EXPECT_EQ(live.SettingsPassword, u"nosenha");
}
