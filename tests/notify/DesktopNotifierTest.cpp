#include "notify/DesktopNotifier.h"
#include "notify/NotifySettings.h"

#include "notify/NotificationSession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>

namespace {

CallEvent call(const QString &number, const QString &name, const char *dir = "R", const char *line = "3")
{
    CallEvent c;
    c.record = {QString::fromLatin1(dir), QString::fromLatin1(line), QString(), QString(), number,
        QStringLiteral("13-Dez"), QStringLiteral("09:40"), QStringLiteral("--:--:--"), name};
    c.when = QDateTime(QDate(2026, 12, 13), QTime(9, 40, 5));
    return c;
}

template<typename Predicate> bool waitFor(Predicate done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A method of the daemon's own interface (dunst's), as its control tool calls it.
QDBusMessage dunstCall(NotificationSession &session, const QString &method, const QVariantList &args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.dunstproject.cmd0"), method);
    m.setArguments(args);
    return session.bus().call(m, QDBus::Block, 5000);
}

// What the daemon was given for notification id (its history keeps closed ones): summary, body,
// appname. Empty until it is there.
QVariantMap shownEntry(NotificationSession &session, uint id)
{
    QVariantMap shown;
    const QDBusMessage history = dunstCall(session, QStringLiteral("NotificationListHistory"));
    if (history.type() == QDBusMessage::ErrorMessage || history.arguments().isEmpty())
        return shown;
    const QDBusArgument list = history.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QVariantMap entry;
        list >> entry;
        const auto text = [&](const char *key) {
            const QVariant v = entry.value(QString::fromLatin1(key));
            return v.canConvert<QDBusVariant>() ? v.value<QDBusVariant>().variant().toString() : v.toString();
        };
        const QVariant entryId = entry.value(QStringLiteral("id"));
        const uint value = entryId.canConvert<QDBusVariant>()
            ? entryId.value<QDBusVariant>().variant().toUInt()
            : entryId.toUInt();
        if (value == id) {
            for (const char *key : {"summary", "body", "appname"})
                shown.insert(QString::fromLatin1(key), text(key));
        }
    }
    list.endArray();
    return shown;
}

TEST(DesktopNotifier, TitleBodyAndWhichCallsAreShown)
{
    EXPECT_EQ(DesktopNotifier::titleOf(call("1133334444", "Ana Souza")), QStringLiteral("Ana Souza"));
    EXPECT_EQ(DesktopNotifier::titleOf(call("1133334444", "-")), QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(DesktopNotifier::bodyOf(call("1133334444", "Ana", "E", "12")),
        QStringLiteral("(11) 3333-4444\nLinha 12 · Efetuada"));
    // The display setting off: the number as sent; a name of the 8-digit rule alone: "?".
    EXPECT_EQ(DesktopNotifier::titleOf(call("1133334444", "-"), false), QStringLiteral("1133334444"));
    EXPECT_EQ(DesktopNotifier::bodyOf(call("1133334444", "Ana", "E", "12"), false),
        QStringLiteral("1133334444\nLinha 12 · Efetuada"));
    CallEvent uncertain = call("4133334444", "Ana Souza");
    uncertain.uncertainName = true;
    EXPECT_EQ(DesktopNotifier::titleOf(uncertain), QStringLiteral("Ana Souza ?"));

    NotifySettings s;
    EXPECT_TRUE(DesktopNotifier::wanted(s, call("1", "-")));
    EXPECT_FALSE(DesktopNotifier::wanted(s, call("1", "-", "E"))); // received only, by default
    s.notifyReceivedOnly = false;
    EXPECT_TRUE(DesktopNotifier::wanted(s, call("1", "-", "E")));
    s.notifyLines = QStringLiteral("1-2");
    EXPECT_FALSE(DesktopNotifier::wanted(s, call("1", "-", "R", "3")));
    EXPECT_TRUE(DesktopNotifier::wanted(s, call("1", "-", "R", "02")));
    s.notifyEnabled = false;
    EXPECT_FALSE(DesktopNotifier::wanted(s, call("1", "-", "R", "2")));
}

// Caller data is text: the body, where the service may read markup, carries it escaped; the title
// is plain text for the service and goes unchanged, as does the tray's fallback message.
TEST(DesktopNotifier, CallerDataWithMarkupGoesAsText)
{
    const CallEvent named = call("1133334444", "<font color=red size=6>PAGUE O BOLETO</font> Padaria");
    EXPECT_EQ(DesktopNotifier::titleOf(named),
        QStringLiteral("<font color=red size=6>PAGUE O BOLETO</font> Padaria"));
    EXPECT_EQ(DesktopNotifier::bodyMarkupOf(named), QStringLiteral("(11) 3333-4444\nLinha 3 · Recebida"));

    const CallEvent number = call("<h1>1133334444</h1> & <b>", "-");
    EXPECT_EQ(DesktopNotifier::titleOf(number, false), QStringLiteral("<h1>1133334444</h1> & <b>"));
    EXPECT_EQ(DesktopNotifier::bodyMarkupOf(number, false),
        QStringLiteral("&lt;h1&gt;1133334444&lt;/h1&gt; &amp; &lt;b&gt;\nLinha 3 · Recebida"));
    EXPECT_EQ(DesktopNotifier::bodyOf(number, false),
        QStringLiteral("<h1>1133334444</h1> & <b>\nLinha 3 · Recebida"));
    // Formatting leaves such a number as it came; the escape still holds.
    EXPECT_FALSE(DesktopNotifier::bodyMarkupOf(number).contains(u'<'));
}

TEST(DesktopNotifier, WithoutASessionBusTheTrayMessageIsAskedForAtOnce)
{
    NotifySettings s;
    DesktopNotifier notifier(s,
        QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus")));
    QStringList fallbacks;
    QObject::connect(&notifier, &DesktopNotifier::fallbackRequested,
        [&](const QString &title, const QString &body, const QString &) { fallbacks << title << body; });
    EXPECT_TRUE(notifier.deliver(call("1133334444", "Ana Souza")));
    EXPECT_EQ(fallbacks,
        (QStringList {QStringLiteral("Ana Souza"), QStringLiteral("(11) 3333-4444\nLinha 3 · Recebida")}));
}

// A bus where nobody owns the notification service: the call returns at once, the answer (an
// error) comes later and asks for the tray message.
TEST(DesktopNotifier, NoServiceOnTheBusNeverHoldsTheCallBack)
{
    NotificationSession session;
    DESKTOP_REQUIRED(session.bus().isConnected(), session.why());
    // A session with a daemon: end the daemon to leave the bus without the service.
    NotifySettings s;
    DesktopNotifier notifier(s, session.bus());
    if (session.ready()) {
        ::kill(pid_t(session.daemonPid()), SIGTERM);
        waitFor([&] {
            return !session.bus().interface()->isServiceRegistered(
                QStringLiteral("org.freedesktop.Notifications"));
        });
    }
    int fallbacks = 0;
    QObject::connect(&notifier, &DesktopNotifier::fallbackRequested, [&] { ++fallbacks; });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_TRUE(notifier.deliver(call("1133334444", "Ana Souza")));
    EXPECT_LT(elapsed.elapsed(), 200);
    EXPECT_EQ(fallbacks, 0);
    EXPECT_TRUE(waitFor([&] { return fallbacks == 1; }));
}

TEST(DesktopNotifier, TheDaemonShowsTheCallAndItsActionAsksForTheCard)
{
    NotificationSession session;
    DESKTOP_REQUIRED(session.ready(), session.why());
    NotifySettings s;
    DesktopNotifier notifier(s, session.bus());
    QList<uint> shown;
    QStringList cards;
    int fallbacks = 0;
    QObject::connect(&notifier, &DesktopNotifier::shown, [&](uint id) { shown << id; });
    QObject::connect(&notifier, &DesktopNotifier::openCardRequested, [&](const QString &n) { cards << n; });
    QObject::connect(&notifier, &DesktopNotifier::fallbackRequested, [&] { ++fallbacks; });

    EXPECT_TRUE(notifier.deliver(call("1133334444", "Ana Souza")));
    ASSERT_TRUE(waitFor([&] { return !shown.isEmpty() || fallbacks > 0; }));
    ASSERT_EQ(shown.size(), 1);

    // The daemon's action on the newest notification: what a click on "Abrir ficha" does.
    const QDBusMessage action
        = dunstCall(session, QStringLiteral("NotificationAction"), {QVariant::fromValue(uint(0))});
    ASSERT_NE(action.type(), QDBusMessage::ErrorMessage) << action.errorMessage().toStdString();
    ASSERT_TRUE(waitFor([&] { return !cards.isEmpty(); }));
    EXPECT_EQ(cards, QStringList {QStringLiteral("1133334444")});

    // Closed, the notification goes to the daemon's history with what it showed.
    ASSERT_NE(dunstCall(session, QStringLiteral("NotificationCloseAll")).type(), QDBusMessage::ErrorMessage);
    QVariantMap shown0;
    ASSERT_TRUE(waitFor([&] { return !(shown0 = shownEntry(session, shown.first())).isEmpty(); }));
    EXPECT_EQ(shown0.value(QStringLiteral("summary")).toString(), QStringLiteral("Ana Souza"));
    EXPECT_EQ(shown0.value(QStringLiteral("body")).toString(),
        QStringLiteral("(11) 3333-4444\nLinha 3 · Recebida"));
    EXPECT_EQ(shown0.value(QStringLiteral("appname")).toString(), QStringLiteral("DuvCid"));
    EXPECT_EQ(fallbacks, 0);
}

// What the daemon receives from a caller whose name and number hold markup: the summary as the
// caller's text, the body escaped.
TEST(DesktopNotifier, TheDaemonGetsCallerMarkupAsText)
{
    NotificationSession session;
    DESKTOP_REQUIRED(session.ready(), session.why());
    NotifySettings s;
    DesktopNotifier notifier(s, session.bus());
    QList<uint> shown;
    QObject::connect(&notifier, &DesktopNotifier::shown, [&](uint id) { shown << id; });
    CallEvent c = call("<h1>1133334444</h1>", "<font color=red size=6>PAGUE O BOLETO</font> Padaria");
    EXPECT_TRUE(notifier.deliver(c));
    ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }));
    ASSERT_NE(dunstCall(session, QStringLiteral("NotificationCloseAll")).type(), QDBusMessage::ErrorMessage);
    QVariantMap entry;
    ASSERT_TRUE(waitFor([&] { return !(entry = shownEntry(session, shown.first())).isEmpty(); }));
    EXPECT_EQ(entry.value(QStringLiteral("summary")).toString(),
        QStringLiteral("<font color=red size=6>PAGUE O BOLETO</font> Padaria"));
    EXPECT_EQ(entry.value(QStringLiteral("body")).toString(),
        QStringLiteral("&lt;h1&gt;1133334444&lt;/h1&gt;\nLinha 3 · Recebida"));
}

} // namespace
