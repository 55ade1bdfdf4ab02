// A station and desks as ProgramState builds them, in one process, through a real local broker.
#pragma once

#include "app/ProgramState.h"
#include "calllog/CallLogReader.h"
#include "common/Clock.h"
#include "common/UrlOpener.h"
#include "office/CallMessage.h"
#include "office/OfficeDesk.h"
#include "office/OfficeStation.h"
#include "phonebook/PhoneBookTestUtil.h"
#include "settings/SettingsStore.h"
#include "support/MosquittoBroker.h"
#include "support/Openers.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSet>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

namespace office_test {

inline bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

inline QString numberOf(int i)
{
    return QStringLiteral("1133%1").arg(i, 6, 10, QLatin1Char('0'));
}

// The numbers of a daily log, in file order.
inline QStringList loggedNumbers(const QByteArray &log)
{
    QStringList numbers;
    for (const CallLogRecord &record : CallLogReader::parse(log))
        numbers << record.number;
    return numbers;
}

struct OfficeNetwork : ::testing::Test {
    MosquittoBroker broker;
    FixedClock clock {QDateTime(QDate(2026, 12, 5), QTime(14, 7, 30))};
    ScriptedPrompter prompter;
    NoOpener opener;
    TempAppDir stationDir;
    TempAppDir deskDir;

    void SetUp() override
    {
        freshSettingsStore();
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        stationDir.write("phone.dat", phoneDat({contact("MARIA", numberOf(1))}));
    }

    // Each copy reads its role from the settings store when it is built.
    // installation: the station's id as kept in the store (empty: the one kept, or a new one).
    std::unique_ptr<ProgramState> start(const TempAppDir &dir, OfficeSettings::Role role,
        const QString &lines = {}, const QString &installation = {})
    {
        OfficeSettings office;
        office.role = role;
        office.installation = installation;
        office.broker.host = QStringLiteral("127.0.0.1");
        office.broker.port = broker.port();
        office.stationName = QStringLiteral("Recepcao");
        office.deskLines = lines;
        EXPECT_TRUE(office.save());
        auto program = std::make_unique<ProgramState>(dir.path(), clock, prompter, opener);
        program->phoneBook.GeraRef();
        program->startOffice();
        return program;
    }

    static bool connected(ProgramState &p)
    {
        MqttClient &client = p.officeStation() ? p.officeStation()->client() : p.officeDesk()->client();
        return client.state() == MqttClient::State::Connected;
    }

    static void call(ProgramState &station, int i)
    {
        station.device.receive(QStringLiteral("A23%1E").arg(numberOf(i)).toLatin1());
    }

    // A client of its own on the broker, as any other program there.
    std::unique_ptr<MqttClient> rawClient(const QString &user = {}, const QString &password = {})
    {
        auto raw = std::make_unique<MqttClient>();
        MqttSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = broker.port();
        settings.username = user;
        settings.password = password;
        EXPECT_TRUE(raw->connectToBroker(settings));
        EXPECT_TRUE(waitFor([&] { return raw->state() == MqttClient::State::Connected; }));
        return raw;
    }

    static QStringList numbers(int from, int to)
    {
        QStringList list;
        for (int i = from; i <= to; ++i)
            list << numberOf(i);
        return list;
    }
};

} // namespace office_test

using namespace office_test;
