// The first call after start with a large phone book: it is logged with its contact's name
// like any later call, however long the phone book's index takes to load.
#include "E2eHarness.h"

#include "common/TimeStamps.h"
#include "phonebook/PhoneBook.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int Contacts = 100000;

// Contact i (from 1) has the number 11 + 8 digits of its own; the last one is the caller.
void writeLargePhoneBook(const E2eHarness &h)
{
    QFile file(h.appFile(QStringLiteral("phone.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray block;
    for (int i = 1; i <= Contacts; ++i) {
        PhoneRecord r;
        r[PhoneRecord::Nome]
            = i == Contacts ? QString::fromUtf16(u"Açougue Boa Carne") : QStringLiteral("Cliente %1").arg(i);
        r[PhoneRecord::LFone1] = QStringLiteral("11%1").arg(30000000 + i * 7, 8, 10, QLatin1Char('0'));
        block += r.toBytes();
    }
    ASSERT_EQ(file.write(block), block.size());
    file.close();
    PhoneBook book(h.appDir());
    ASSERT_TRUE(book.open());
    ASSERT_EQ(book.state.RecordCount, Contacts);
    ASSERT_TRUE(book.GeraRef());
}

} // namespace

TEST(FirstCallE2e, CallRightAfterTheFirstPollIsLoggedWithTheContactsNameFromALargePhoneBook)
{
    E2eHarness h;
    writeLargePhoneBook(h);
    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    ASSERT_TRUE(h.startApp());
    // 13 clock and settings bytes, then the first poll "h".
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.simReceived().mid(13).contains('h'); }, 10000))
        << h.simReceived().toHex(' ').toStdString();

    const QString number = QStringLiteral("0%1").arg(1130000000 + Contacts * 7);
    h.simCommand("call 3 " + number.toLatin1() + " 1");
    const QString logName = QStringLiteral("log%1.idc").arg(auxD1(QDateTime::currentDateTime()).DayStamp);
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.readAppFile(logName).contains('\n'); }, 10000));

    const QByteArray line = h.readAppFile(logName);
    EXPECT_TRUE(line.startsWith("\"R\",\"3\",\"\",\"\",\"" + number.toLatin1() + "\","))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(",\"A\xE7ougue Boa Carne\"\r\n")) << line.toStdString();

    ::kill(h.app().processId(), SIGTERM);
    ASSERT_TRUE(h.app().waitForFinished(10000));
    EXPECT_EQ(h.app().exitCode(), 0);
}
