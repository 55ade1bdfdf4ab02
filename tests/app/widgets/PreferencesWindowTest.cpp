// "Configurações" -> "Preferências...": the window shows the stored preferences, "Salvar"
// stores both groups and tells the program, "Cancelar" leaves everything as it was, and a
// password guards it as it guards "Setup geral".
#include "MainWindowFixture.h"
#include "app/widgets/Preferencias.h"
#include "settings/widgets/Senha.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class PreferencesWindow : public MainWindowFixture
{
protected:
    // Every test starts with the main window already up.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startWindow();
    }

    // Returns null when a password dialog comes up first instead of the preferences.
    Preferencias *open()
    {
        window->action(QStringLiteral("mnu_Pref"))->trigger();
        return window->preferencesWindow();
    }
    // EXPECT_NE is used rather than ASSERT_NE because gtest's fatal assertions only work in
    // functions returning void. A missing field still fails the test, and the caller gets null.
    template<class T> T *field(const char *name)
    {
        T *found = window->preferencesWindow()->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Reads straight from the QSettings store named "DuvCid"/"DuvCid", so the test checks what was
    // written, not the program's memory.
    static QVariant stored(const QString &key)
    {
        return QSettings(QStringLiteral("DuvCid"), QStringLiteral("DuvCid")).value(key);
    }
};

} // namespace

TEST_F(PreferencesWindow, SaveStoresBothGroupsUpdatesTheProgramAndTellsIt)
{
    state->desk.backupCopies = 9;
    state->alerts.notifySecs = 25;
    // A template typed in the settings window but not saved there stays unsaved.
    state->alerts.addressTemplate = QStringLiteral("http://crm.example/{numero}");
    // Counts preferencesSaved signals, so the test can check that nothing fires before "Salvar"
    // and that exactly one fires after.
    QSignalSpy saved(state.get(), &ProgramState::preferencesSaved);

    Preferencias *prefs = open();
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->isVisible());
    EXPECT_TRUE(prefs->isModal());
    EXPECT_EQ(prefs->windowTitle(), u"Preferências");
    // The boxes show 9 and 25 taken from the state, not the defaults.
    EXPECT_EQ(field<QSpinBox>("backupCopies")->value(), 9);
    EXPECT_EQ(field<QSpinBox>("notifySecs")->value(), 25);
    EXPECT_EQ(field<QComboBox>("closeAction")->currentText(), u"Perguntar");
    EXPECT_FALSE(field<QCheckBox>("todayCallsAtStart")->isChecked()) << "the list starts empty by default";
    EXPECT_EQ(field<QCheckBox>("todayCallsAtStart")->text(), u"Mostrar as chamadas de hoje ao abrir");

    field<QCheckBox>("formatNumbers")->setChecked(false);
    field<QCheckBox>("compareAreaCode")->setChecked(true);
    field<QComboBox>("closeAction")->setCurrentText(QStringLiteral("Minimizar para a bandeja"));
    field<QCheckBox>("startWithSystem")->setChecked(true);
    field<QCheckBox>("todayCallsAtStart")->setChecked(true);
    // The queued path is the answer the folder chooser gets, so no real file dialog opens.
    prompter.files.enqueue(QStringLiteral("/media/pendrive/agenda"));
    field<QPushButton>("chooseFolder")->click();
    EXPECT_EQ(field<QLineEdit>("backupFolder")->text(), u"/media/pendrive/agenda");
    field<QSpinBox>("backupCopies")->setValue(14);
    // The spaces around " 1-4,9 " are trimmed: both the state and the store get "1-4,9".
    field<QLineEdit>("notifyLines")->setText(QStringLiteral(" 1-4,9 "));
    field<QCheckBox>("openCard")->setChecked(true);
    field<QLineEdit>("commandLine")->setText(QStringLiteral("logger \"chamada de {numero}\""));
    field<QSpinBox>("commandTimeout")->setValue(30);
    EXPECT_EQ(saved.count(), 0) << "nothing acts before Salvar";
    // The state still holds the old value until "Salvar".
    EXPECT_TRUE(state->desk.formatNumbers);

    field<QPushButton>("cmdOK")->click();
    // Flushes the dialog's deferred deletion so the accessor reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(window->preferencesWindow(), nullptr) << "closed";

    EXPECT_FALSE(state->desk.formatNumbers);
    EXPECT_TRUE(state->desk.compareAreaCode);
    EXPECT_EQ(state->desk.closeAction, DeskSettings::CloseAction::MinimizeToTray);
    EXPECT_TRUE(state->desk.startWithSystem);
    EXPECT_TRUE(state->desk.todayCallsAtStart);
    EXPECT_EQ(state->desk.backupFolder, u"/media/pendrive/agenda");
    EXPECT_EQ(state->desk.backupCopies, 14);
    EXPECT_EQ(state->alerts.notifyLines, u"1-4,9");
    EXPECT_TRUE(state->alerts.openCardEachCall);
    EXPECT_EQ(state->alerts.commandTimeoutSecs, 30);

    // Both groups in DuvCid.conf, under their fixed keys.
    EXPECT_EQ(stored(QStringLiteral("Balcao/AoFechar")).toString(), u"bandeja");
    EXPECT_EQ(stored(QStringLiteral("Balcao/CopiaAgendaPasta")).toString(), u"/media/pendrive/agenda");
    EXPECT_EQ(stored(QStringLiteral("Balcao/CopiaAgendaManter")).toInt(), 14);
    EXPECT_EQ(stored(QStringLiteral("Avisos/Linhas")).toString(), u"1-4,9");
    EXPECT_EQ(stored(QStringLiteral("Avisos/Comando")).toString(), u"logger \"chamada de {numero}\"");
    EXPECT_EQ(DeskSettings::load().backupCopies, 14);
    EXPECT_TRUE(stored(QStringLiteral("Balcao/ChamadasDeHojeAoAbrir")).toBool());
    EXPECT_TRUE(DeskSettings::load().todayCallsAtStart);
    // This save does not write the address template: it stays empty on disk while the unsaved
    // value in memory is kept.
    EXPECT_TRUE(stored(QStringLiteral("Avisos/ModeloEndereco")).toString().isEmpty());
    EXPECT_EQ(state->alerts.addressTemplate, u"http://crm.example/{numero}");
}

TEST_F(PreferencesWindow, CancelAndEscLeaveEverythingAsItWas)
{
    QSignalSpy saved(state.get(), &ProgramState::preferencesSaved);
    // The same edits are made and abandoned once through the Cancel button and once through the
    // Escape key.
    for (const char *how : {"Cancelar", "Esc"}) {
        Preferencias *prefs = open();
        ASSERT_NE(prefs, nullptr) << how;
        field<QSpinBox>("backupCopies")->setValue(200);
        field<QCheckBox>("notifyEnabled")->setChecked(false);
        // Unchecking the notification disables the lines box at once, before any save.
        EXPECT_FALSE(field<QLineEdit>("notifyLines")->isEnabled()) << "the lines follow the notification";
        if (QString::fromLatin1(how) == u"Esc")
            QTest::keyClick(field<QSpinBox>("backupCopies"), Qt::Key_Escape);
        else
            field<QPushButton>("cmdCancel")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window->preferencesWindow(), nullptr) << how;
    }
    EXPECT_EQ(saved.count(), 0);
    // 7 is the value the state had before the window opened, so the 200 typed in never reached it.
    EXPECT_EQ(state->desk.backupCopies, 7);
    EXPECT_TRUE(state->alerts.notifyEnabled);
    // The key was never written to the store at all.
    EXPECT_FALSE(stored(QStringLiteral("Balcao/CopiaAgendaManter")).isValid());
}

TEST_F(PreferencesWindow, APasswordIsAskedFirstAsForSetupGeral)
{
    // The password is set before open(), which therefore returns null while Senha is showing.
    state->settings.SettingsPassword = QStringLiteral("balcao7");
    EXPECT_EQ(open(), nullptr);
    Senha *password = nullptr;
    for (QWidget *w : window->findChildren<Senha *>())
        if (w->isVisible())
            password = static_cast<Senha *>(w);
    ASSERT_NE(password, nullptr);
    password->findChild<QLineEdit *>(QStringLiteral("DspSenha"))->setText(QStringLiteral("balcao7"));
    password->cmdOK_Click();
    ASSERT_NE(window->preferencesWindow(), nullptr);
    EXPECT_TRUE(window->preferencesWindow()->isVisible());
    window->preferencesWindow()->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
