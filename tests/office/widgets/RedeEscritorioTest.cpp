// The "Rede do escritório" window: what is typed is what is stored, the role decides which fields
// apply, and "Testar conexão" reports a real broker's answer without showing the password.
#include "office/widgets/RedeEscritorio.h"
#include "mqtt/MqttMessages.h"
#include "office/OfficeSettings.h"
#include "office/OfficeStation.h"
#include "office/OfficeWindowMessages.h"
#include "settings/SettingsStore.h"
#include "support/MosquittoBroker.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

namespace M = OfficeWindowMessages;

// The tests search every shown text for this exact string, after saving and after each connection
// test; finding it there means the typed password leaked.
const QString Password = QStringLiteral("s3nh@-secreta");

// Uses EXPECT_NE rather than ASSERT_NE because gtest's ASSERT macros only work in functions that
// return void. The failure message carries the object name, so a renamed widget is easy to trace.
template<class T> T *field(QWidget &w, const char *name)
{
    T *f = w.findChild<T *>(QLatin1String(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

void setText(QWidget &w, const char *name, const QString &text)
{
    field<QLineEdit>(w, name)->setText(text);
}

void setRole(QWidget &w, OfficeSettings::Role role)
{
    // Selects the role by its item data rather than by label or position, so the combo's wording
    // and order can change freely. A role missing from the list makes findData return -1, which
    // clears the selection.
    auto *box = field<QComboBox>(w, "role");
    box->setCurrentIndex(box->findData(int(role)));
}

// Every text the window and the prompter show, to look for the password in.
QStringList shownTexts(QWidget &w, const ScriptedPrompter &prompter)
{
    // Gathers the prompter's messages, every label, every descendant's tooltip and the window
    // title. The line edits' own text is left out, so the password field holding the password is
    // not counted as showing it.
    QStringList out = prompter.texts();
    for (QLabel *l : w.findChildren<QLabel *>())
        out.append(l->text());
    for (QWidget *c : w.findChildren<QWidget *>())
        out.append(c->toolTip());
    out.append(w.windowTitle());
    return out;
}

class RedeEscritorioTest : public ::testing::Test
{
protected:
    void SetUp() override { freshSettingsStore(); }

    // Waits for the test's answer; the event loop runs meanwhile, as it does for the user.
    static bool runTest(RedeEscritorio &w, bool &worked)
    {
        // The spy is made before the click so that an answer emitted during the click itself is
        // caught.
        QSignalSpy spy(&w, &RedeEscritorio::testFinished);
        field<QPushButton>(w, "cmdTest")->click();
        // wait() only sees a new emission, so it is called only when the click has not already
        // emitted. Otherwise a synchronous answer would be waited on again and time out after 15
        // s. A timeout returns false and leaves worked untouched.
        if (spy.isEmpty() && !spy.wait(15000))
            return false;
        // The first argument of the first emission is the success flag.
        worked = spy.first().first().toBool();
        return true;
    }

    // One prompter per test. The tests queue chooser answers in files and read back what was shown
    // through texts().
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(RedeEscritorioTest, SaveStoresExactlyWhatWasTyped)
{
    // Each file gets one byte so that it exists on disk. The test then expects that no message
    // naming "Arquivo" is shown for any of the three.
    QTemporaryDir dir;
    const QString ca = dir.filePath(QStringLiteral("ca.crt"));
    const QString cert = dir.filePath(QStringLiteral("mesa.crt"));
    const QString key = dir.filePath(QStringLiteral("mesa.key"));
    for (const QString &f : {ca, cert, key}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    RedeEscritorio w(OfficeSettings::load(), prompter);
    setRole(w, OfficeSettings::Role::Desk);
    setText(w, "host", QStringLiteral("broker.escritorio"));
    field<QSpinBox>(w, "port")->setValue(8883);
    // Index 1 is the entry that later loads as MqttSettings::Protocol::V5.
    field<QComboBox>(w, "protocol")->setCurrentIndex(1);
    setText(w, "user", QStringLiteral("mesa2"));
    setText(w, "password", Password);
    // The certificate comes through the file chooser; the others are typed.
    prompter.files.enqueue(cert);
    // The queued path is what the chooser returns on this click, so the answer must be enqueued
    // before the click.
    field<QPushButton>(w, "certFileChoose")->click();
    setText(w, "caFile", ca);
    setText(w, "keyFile", key);
    setText(w, "stationName", QStringLiteral("recepcao"));
    setText(w, "prefix", QStringLiteral("loja/recepcao"));
    setText(w, "deskLines", QStringLiteral("1-4,9"));
    // Leading and trailing spaces and the empty entry after the last comma are dropped on save: "
    // Matriz,Filial Norte, " loads back as {"Matriz", "Filial Norte"}.
    setText(w, "moreStations", QStringLiteral(" Matriz,Filial Norte, "));
    // Saved trimmed, as "Ana".
    setText(w, "deskName", QStringLiteral(" Ana "));
    field<QPushButton>(w, "cmdOK")->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The joined texts are printed only on failure, to show which file message appeared.
    EXPECT_TRUE(prompter.texts().filter(QStringLiteral("Arquivo")).isEmpty())
        << prompter.texts().join(u'\n').toStdString();

    // Reads back from the store rather than from the widgets, so every check below covers what was
    // actually saved.
    const OfficeSettings s = OfficeSettings::load();
    EXPECT_EQ(s.role, OfficeSettings::Role::Desk);
    EXPECT_EQ(s.broker.host, QStringLiteral("broker.escritorio"));
    EXPECT_EQ(s.broker.port, 8883);
    EXPECT_EQ(s.broker.protocol, MqttSettings::Protocol::V5);
    EXPECT_EQ(s.broker.username, QStringLiteral("mesa2"));
    EXPECT_EQ(s.broker.password, Password);
    EXPECT_EQ(s.broker.caFile, ca);
    EXPECT_EQ(s.broker.certFile, cert);
    EXPECT_EQ(s.broker.keyFile, key);
    EXPECT_EQ(s.stationName, QStringLiteral("recepcao"));
    EXPECT_EQ(s.prefix, QStringLiteral("loja/recepcao"));
    EXPECT_EQ(s.deskLines, QStringLiteral("1-4,9"));
    EXPECT_EQ(s.moreStations, (QStringList {"Matriz", "Filial Norte"}));
    EXPECT_EQ(s.deskName, QStringLiteral("Ana"));

    QSettings store(QStringLiteral("DuvCid"), QStringLiteral("DuvCid"));
    // 0x0077 masks the group and other read, write and execute bits of QFileDevice::Permissions.
    // With owner-only 0600 the masked value is empty.
    EXPECT_EQ(QFile::permissions(store.fileName()) & 0x0077, QFileDevice::Permissions()) << "owner only";
    EXPECT_FALSE(shownTexts(w, prompter).join(u'\n').contains(Password));
}

TEST_F(RedeEscritorioTest, CancelAndInvalidSettingsStoreNothing)
{
    // A saved station with host "antigo" is the baseline. Both the cancelled and the invalid
    // attempt must leave it in place.
    OfficeSettings before;
    before.role = OfficeSettings::Role::Station;
    before.broker.host = QStringLiteral("antigo");
    before.stationName = QStringLiteral("caixa");
    ASSERT_TRUE(before.save());

    {
        // Inside a block so that this window is destroyed before the second one loads the
        // settings.
        RedeEscritorio w(OfficeSettings::load(), prompter);
        setText(w, "host", QStringLiteral("novo"));
        field<QPushButton>(w, "cmdCancel")->click();
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_EQ(OfficeSettings::load().broker.host, QStringLiteral("antigo"));

    RedeEscritorio w(OfficeSettings::load(), prompter);
    // Shown so that isVisible can tell whether OK closed the window.
    w.show();
    setRole(w, OfficeSettings::Role::Desk);
    setText(w, "host", QStringLiteral("novo"));
    // Unlike "1-4,9" in the save test, "1-abc" is not a valid line list, so OK must refuse it.
    setText(w, "deskLines", QStringLiteral("1-abc"));
    field<QPushButton>(w, "cmdOK")->click();
    EXPECT_TRUE(w.isVisible()) << "the window stays open to be corrected";
    // An exact list: BadDeskLines must be the only message, with no earlier or extra prompt.
    ASSERT_EQ(prompter.texts(), QStringList {M::BadDeskLines});
    EXPECT_EQ(OfficeSettings::load().broker.host, QStringLiteral("antigo"));
}

TEST_F(RedeEscritorioTest, AStationKeepsItsCallbackDaysAndAnEmptyDeskNameShowsTheComputers)
{
    RedeEscritorio w(OfficeSettings::load(), prompter);
    // A window built from default settings starts at the default keep days.
    EXPECT_EQ(field<QSpinBox>(w, "callbackKeepDays")->value(), OfficeSettings::DefaultCallbackKeepDays);
    // The hint shown for an empty desk name includes this computer's host name.
    EXPECT_TRUE(field<QLineEdit>(w, "deskName")->placeholderText().contains(QSysInfo::machineHostName()));
    setRole(w, OfficeSettings::Role::Station);
    setText(w, "host", QStringLiteral("broker.escritorio"));
    setText(w, "stationName", QStringLiteral("recepcao"));
    field<QSpinBox>(w, "callbackKeepDays")->setValue(30);
    // A name longer than a request carries cannot be typed at all.
    setText(w, "deskName", QString(70, u'x'));
    // setText is limited by the field's maximum length: 70 characters typed leaves 64.
    EXPECT_EQ(field<QLineEdit>(w, "deskName")->text().size(), 64);
    // An empty desk name is valid and is stored empty.
    setText(w, "deskName", QString());
    field<QPushButton>(w, "cmdOK")->click();
    EXPECT_EQ(w.result(), QDialog::Accepted) << prompter.texts().join(u'\n').toStdString();
    const OfficeSettings s = OfficeSettings::load();
    EXPECT_EQ(s.callbackKeepDays, 30);
    EXPECT_EQ(s.deskName, QString());
    // The display name falls back to the host name cut to 64 characters, the same limit as the
    // field.
    EXPECT_EQ(s.deskDisplayName(), QSysInfo::machineHostName().left(64));

    // A new window reads the saved keep days back in, rather than showing the default again.
    RedeEscritorio again(OfficeSettings::load(), prompter);
    EXPECT_EQ(field<QSpinBox>(again, "callbackKeepDays")->value(), 30);
}

TEST_F(RedeEscritorioTest, RoleDisablesWhatDoesNotApply)
{
    // Default settings. No window is shown, since isEnabledTo does not need it.
    RedeEscritorio w(OfficeSettings {}, prompter);
    // The test button is switched together with the broker fields.
    const char *broker[] = {"host", "port", "protocol", "user", "password", "caFile", "certFile", "keyFile",
        "stationName", "prefix", "cmdTest"};
    struct Case {
        OfficeSettings::Role role;
        bool brokerOn, linesOn;
    };
    // Alone comes both first and last, so the final step checks that leaving Desk disables the
    // fields again, not just the initial state.
    for (const Case &c : {Case {OfficeSettings::Role::Alone, false, false},
             Case {OfficeSettings::Role::Station, true, false}, Case {OfficeSettings::Role::Desk, true, true},
             Case {OfficeSettings::Role::Alone, false, false}}) {
        setRole(w, c.role);
        for (const char *name : broker)
            EXPECT_EQ(field<QWidget>(w, name)->isEnabledTo(&w), c.brokerOn)
                << name << " role " << int(c.role);
        EXPECT_EQ(field<QWidget>(w, "deskLines")->isEnabledTo(&w), c.linesOn) << "role " << int(c.role);
        EXPECT_EQ(field<QWidget>(w, "moreStations")->isEnabledTo(&w), c.linesOn) << "role " << int(c.role);
        // The desk name follows the broker fields, while the keep days apply only to a station.
        EXPECT_EQ(field<QWidget>(w, "deskName")->isEnabledTo(&w), c.brokerOn) << "role " << int(c.role);
        EXPECT_EQ(
            field<QWidget>(w, "callbackKeepDays")->isEnabledTo(&w), c.role == OfficeSettings::Role::Station)
            << "role " << int(c.role);
    }
}

TEST_F(RedeEscritorioTest, TestConnectionAgainstARealBroker)
{
    // A local broker that accepts only this user and password.
    MosquittoBroker broker;
    broker.addUser(QStringLiteral("estacao"), Password);
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();

    RedeEscritorio w(OfficeSettings {}, prompter);
    // Shown so the test runs with the window live, as it would for the user.
    w.show();
    setRole(w, OfficeSettings::Role::Station);
    setText(w, "host", QStringLiteral("127.0.0.1"));
    field<QSpinBox>(w, "port")->setValue(broker.port());
    setText(w, "user", QStringLiteral("estacao"));
    setText(w, "stationName", QStringLiteral("caixa"));
    auto *result = field<QLabel>(w, "testResult");

    struct Case {
        const char *what;
        QString password;
        bool stopBroker;
        bool worked;
        QString reason;
    };
    // Order matters: "no broker" stops the broker, so it must be the last case. The expected texts
    // are built from the same message templates the window uses.
    const Case cases[] = {
        {"works", Password, false, true, M::TestWorked.arg(QStringLiteral("127.0.0.1")).arg(broker.port())},
        {"wrong password", Password + QStringLiteral("x"), false, false,
            M::TestFailed.arg(MqttMessages::AuthRefused)},
        {"no broker", Password, true, false,
            M::TestFailed.arg(
                MqttMessages::BrokerAbsent.arg(QStringLiteral("127.0.0.1")).arg(broker.port()))},
    };
    for (const Case &c : cases) {
        if (c.stopBroker)
            broker.stop();
        setText(w, "password", c.password);
        // Starts at the opposite of the expected value, so a case passes only if runTest actually
        // set it.
        bool worked = !c.worked;
        ASSERT_TRUE(runTest(w, worked)) << c.what;
        EXPECT_EQ(worked, c.worked) << c.what;
        EXPECT_EQ(result->text(), c.reason) << c.what;
        // The test button must be usable again after each answer, including failures.
        EXPECT_TRUE(field<QPushButton>(w, "cmdTest")->isEnabled()) << c.what;
        const QString shown = shownTexts(w, prompter).join(u'\n');
        // In the wrong-password case the typed text is Password + "x", which contains Password, so
        // a leak of the typed value is also caught.
        EXPECT_FALSE(shown.contains(Password)) << c.what;
    }
}

TEST_F(RedeEscritorioTest, TestConnectionTellsABrokerCertificateFromAnotherAuthority)
{
    MosquittoBroker broker;
    // With TLS on, the broker offers both its own CA file and one from another authority.
    broker.enableTls();
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();

    RedeEscritorio w(OfficeSettings {}, prompter);
    w.show();
    setRole(w, OfficeSettings::Role::Desk);
    setText(w, "host", QStringLiteral("127.0.0.1"));
    field<QSpinBox>(w, "port")->setValue(broker.tlsPort());
    setText(w, "stationName", QStringLiteral("caixa"));
    // A string, so both placeholders are filled with one multi-argument arg call.
    const QString port = QString::number(broker.tlsPort());
    // The wrong authority comes first. The second case then also shows the label being replaced by
    // the new answer in the same window.
    const std::pair<QString, QString> cases[] = {
        {broker.otherCaFile(),
            M::TestFailed.arg(MqttMessages::TlsFailure.arg(QStringLiteral("127.0.0.1"), port))},
        {broker.caFile(), M::TestWorked.arg(QStringLiteral("127.0.0.1"), port)},
    };
    for (const auto &[ca, expected] : cases) {
        setText(w, "caFile", ca);
        // Only the label text is checked here, not the returned flag.
        bool worked = false;
        ASSERT_TRUE(runTest(w, worked)) << ca.toStdString();
        EXPECT_EQ(field<QLabel>(w, "testResult")->text(), expected);
    }
}

// A station's test also says when another installation of its name already publishes there.
TEST_F(RedeEscritorioTest, TestConnectionOfAStationNamesAnotherOneOnlineUnderItsName)
{
    // The other station carries a different installation id, and the message must name that other
    // id.
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    OfficeSettings other;
    other.role = OfficeSettings::Role::Station;
    other.broker.host = QStringLiteral("127.0.0.1");
    other.broker.port = broker.port();
    other.stationName = QStringLiteral("caixa");
    other.installation = QStringLiteral("0123456789abcdef");
    // Holds the running station's own data, apart from this test's.
    QTemporaryDir otherDir;

    OfficeSettings mine;
    mine.installation = QStringLiteral("fedcba9876543210");
    RedeEscritorio w(mine, prompter);
    w.show();
    setRole(w, OfficeSettings::Role::Station);
    setText(w, "host", QStringLiteral("127.0.0.1"));
    field<QSpinBox>(w, "port")->setValue(broker.port());
    setText(w, "stationName", QStringLiteral("caixa"));
    // Tested before the other station runs, so a clean broker is known to pass.
    bool worked = false;
    ASSERT_TRUE(runTest(w, worked));
    EXPECT_TRUE(worked) << "nobody else there yet";

    OfficeStation running(otherDir.path(), other, {1}, QStringLiteral("0.1"));
    running.start();
    // Waits up to 10 s until the other station is publishing, so the second test cannot run before
    // its presence is there to be found.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return running.standing() == OfficeStation::Standing::Publishing; }, 10000));
    ASSERT_TRUE(runTest(w, worked));
    EXPECT_FALSE(worked);
    EXPECT_EQ(field<QLabel>(w, "testResult")->text(),
        M::TestOtherStation.arg(QStringLiteral("caixa"), QStringLiteral("0123456789abcdef")));
    // Stopped explicitly before the broker and the temporary folder go out of scope.
    running.stop();
}
