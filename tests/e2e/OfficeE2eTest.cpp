// The office network with every part real: a station (duvcid against cidsim), a desk (duvcid in
// a program folder of its own) and a Mosquitto broker between them.
#include "E2eHarness.h"

#include "phonebook/PhoneBook.h"
#include "support/MosquittoBroker.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

OfficeSettings officeSettings(OfficeSettings::Role role, int port)
{
    OfficeSettings office;
    office.role = role;
    office.broker.host = QStringLiteral("127.0.0.1");
    office.broker.port = port;
    office.stationName = QStringLiteral("Recepcao");
    return office;
}

void writePhoneBook(const E2eHarness &h, const QString &name, const QString &phone)
{
    PhoneBook book(h.appDir());
    ASSERT_TRUE(book.open());
    PhoneRecord r;
    r[PhoneRecord::Nome] = name;
    r[PhoneRecord::LFone1] = phone;
    ASSERT_TRUE(book.saveRecord(1, r));
    ASSERT_TRUE(book.GeraRef());
}

void endCleanly(QProcess &app)
{
    ::kill(app.processId(), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitCode(), 0);
}

} // namespace

TEST(OfficeE2e, ACallOnTheStationIsLoggedOnTheDeskWithTheStationsName)
{
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();

    E2eHarness station;
    writePhoneBook(station, QString::fromUtf16(u"Padaria Pão Quente"), QStringLiteral("33334444"));
    ASSERT_TRUE(station.startSimulator());
    station.writePortStore(station.ttyLink());
    station.writeOfficeStore(officeSettings(OfficeSettings::Role::Station, broker.port()));

    // The desk's own phone book knows the number under another name: what it shows must be the
    // station's lookup, carried in the message.
    E2eHarness desk;
    writePhoneBook(desk, QStringLiteral("Nome da Mesa"), QStringLiteral("33334444"));
    desk.writeOfficeStore(officeSettings(OfficeSettings::Role::Desk, broker.port()));

    ASSERT_TRUE(desk.startApp());
    // The desk's session exists once the broker acknowledged its subscriptions; from then on
    // it keeps every call for it.
    ASSERT_TRUE(
        E2eHarness::waitFor([&] { return broker.log().contains("Sending SUBACK to duvcid-mesa-"); }, 10000))
        << broker.log().toStdString();
    ASSERT_TRUE(station.startApp());
    ASSERT_TRUE(E2eHarness::waitFor([&] { return station.simReceived().size() >= 13; }, 10000));

    station.simCommand("call 11 011133334444 2");
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] { return station.readAppFile(station.dailyLogName()).contains('\n'); }, 10000));
    ASSERT_TRUE(
        E2eHarness::waitFor([&] { return desk.readAppFile(desk.dailyLogName()).contains('\n'); }, 10000));

    const QByteArray stationLine = station.readAppFile(station.dailyLogName());
    const QByteArray deskLine = desk.readAppFile(desk.dailyLogName());
    EXPECT_TRUE(deskLine.startsWith("\"R\",\"11\",\"\",\"\",\"011133334444\",")) << deskLine.toStdString();
    EXPECT_TRUE(deskLine.endsWith(",\"--:--:--\",\"Padaria P\xE3o Quente\"\r\n")) << deskLine.toStdString();
    EXPECT_EQ(deskLine, stationLine) << "the station's date and time too";
    EXPECT_EQ(desk.dailyLogName(), station.dailyLogName());

    // A made call follows the same way.
    station.simCommand("made 2 5550101 1");
    ASSERT_TRUE(
        E2eHarness::waitFor([&] { return desk.readAppFile(desk.dailyLogName()).count('\n') == 2; }, 10000));
    EXPECT_EQ(desk.readAppFile(desk.dailyLogName()), station.readAppFile(station.dailyLogName()));

    endCleanly(desk.app());
    endCleanly(station.app());
}
