// A call's number reaches a command or a web address only when it is what a device sends:
// digits and the device's symbols. Calls from the office broker reach these destinations without
// the frame check, so each destination checks again.
#include "common/Clock.h"
#include "common/UrlOpener.h"
#include "device/WebPageDestination.h"
#include "notify/CallerCardInfo.h"
#include "notify/CallerPage.h"
#include "notify/CommandDestination.h"
#include "notify/CommandRunner.h"
#include "notify/NotifySettings.h"
#include "notify/WebTemplateDestination.h"
#include "settings/LiveSettings.h"

#include "support/Openers.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

CallEvent receivedFrom(const QString &number)
{
    CallEvent c;
    c.record = {QStringLiteral("R"), QStringLiteral("3"), QString(), QString(), number,
        QStringLiteral("13-Dez"), QStringLiteral("09:40"), QStringLiteral("--:--:--"), QStringLiteral("Ana")};
    c.when = QDateTime(QDate(2026, 12, 13), QTime(9, 40, 5));
    return c;
}

const QString Refused
    = QStringLiteral("número recusado: contém caracteres que um identificador de chamadas não envia");

struct Destinations {
    TempAppDir dir;
    FixedClock clock {QDateTime(QDate(2026, 12, 13), QTime(9, 40, 5))};
    RecordingOpener opener;
    NotifySettings alerts;
    LiveSettings live;
    CommandRunner runner {dir.path(), clock};
    CommandDestination command {alerts, runner};
    WebTemplateDestination webTemplate {alerts, opener};
    WebPageDestination webPage {live, opener};
    QList<QStringList> started;

    Destinations()
    {
        alerts.templateMode = true;
        alerts.addressTemplate = QStringLiteral("https://crm.example/?t={numero}");
        alerts.commandLine = QStringLiteral("true -- {numero}");
        live.CbURL = QStringLiteral("Sim2");
        live.SiteBox = QStringLiteral("https://pagina.example/?t=");
        QObject::connect(&runner, &CommandRunner::started,
            [this](const QString &, const QStringList &arguments) { started.append(arguments); });
    }

    bool waitIdle()
    {
        QDeadlineTimer deadline(10000);
        while (runner.running() > 0 || runner.waiting() > 0) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
};

TEST(CallerNumber, OnlyADevicesNumberReachesTheCommandAndTheWebAddresses)
{
    const struct {
        const char *number;
        bool passes;
    } cases[] = {
        {"1133334444", true}, {"+55 (11) 3333-4444", true}, // the symbols devices put in a number
        {"*123#", true}, {"-v", false}, // an option to the program
        {"-osaida.txt", false}, {"<h1>1133334444</h1>", false}, // markup from the broker
        {"1133334444;reboot", false}, {"11 3333\n4444", false}, // a line break
        {"１１３３３３４４４４", false}, // digits of another script
    };
    for (const auto &c : cases) {
        const QString number = QString::fromUtf8(c.number);
        Destinations d;
        const CallEvent call = receivedFrom(number);
        EXPECT_EQ(d.command.deliver(call), c.passes) << c.number;
        EXPECT_EQ(d.webTemplate.deliver(call), c.passes) << c.number;
        EXPECT_EQ(d.webPage.deliver(call), c.passes) << c.number;
        ASSERT_TRUE(d.waitIdle());
        if (c.passes) {
            EXPECT_EQ(d.started, QList<QStringList> {(QStringList {QStringLiteral("--"), number})})
                << c.number;
            EXPECT_EQ(d.opener.opened.size(), 2) << c.number;
        } else {
            EXPECT_TRUE(d.started.isEmpty()) << c.number;
            EXPECT_TRUE(d.opener.opened.isEmpty()) << c.number;
            for (const CallDestination *destination :
                {static_cast<CallDestination *>(&d.command), static_cast<CallDestination *>(&d.webTemplate),
                    static_cast<CallDestination *>(&d.webPage)})
                EXPECT_EQ(destination->errorString(), Refused)
                    << c.number << " " << destination->name().toStdString();
        }

        // The caller card's page button: the same rule.
        CallerCardInfo info;
        info.number = number;
        EXPECT_EQ(callerPageAddress(d.alerts, d.live.SiteBox, info).isEmpty(), !c.passes) << c.number;
        d.alerts.templateMode = false;
        EXPECT_EQ(callerPageAddress(d.alerts, d.live.SiteBox, info).isEmpty(), !c.passes) << c.number;
    }
}

// The page mode that does not append the number still opens its address; a withheld number (empty)
// is no reason to refuse.
TEST(CallerNumber, ThePageWithoutTheNumberAndAWithheldNumberAreNotRefused)
{
    Destinations d;
    d.live.CbURL = QStringLiteral("Sim1");
    EXPECT_TRUE(d.webPage.deliver(receivedFrom(QStringLiteral("-v"))));
    ASSERT_EQ(d.opener.opened.size(), 1);
    EXPECT_EQ(d.opener.opened.first().toString(), QStringLiteral("https://pagina.example/?t="));

    EXPECT_TRUE(d.command.deliver(receivedFrom(QString())));
    ASSERT_TRUE(d.waitIdle());
    EXPECT_EQ(d.started, QList<QStringList> {(QStringList {QStringLiteral("--"), QString()})});
    EXPECT_TRUE(d.command.errorString().isEmpty());
}

} // namespace
