/*
 * Shows calls and notes through the freedesktop notification service over D-Bus. When the bus is
 * down or the Notify call fails, it emits fallbackRequested with the same texts instead. The id of
 * each shown notification is mapped to its number in m_numbers. The service's ActionInvoked signal
 * turns that id back into openCardRequested, and NotificationClosed drops the entry. setBus swaps
 * the connection, moving the signal subscriptions to the new bus and forgetting the ids that
 * belonged to the old service.
 */
#include "notify/DesktopNotifier.h"

#include "calllog/CallLogMessages.h"
#include "common/LineSet.h"
#include "common/PhoneFormat.h"
#include "notify/NotifyMessages.h"
#include "notify/NotifySettings.h"
#include "settings/DeskSettings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

// The well-known name, object path and interface of the freedesktop notification service.
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

DesktopNotifier::DesktopNotifier(const NotifySettings &settings, QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_bus(std::move(bus))
{
    // If the bus is not connected yet, nothing is subscribed here; only a later setBus subscribes.
    listen(true);
}

void DesktopNotifier::listen(bool on)
{
    if (!m_bus.isConnected())
        return;
    // connect and disconnect only match when they get identical arguments, so one lambda builds
    // both calls.
    const auto link = [&](const char *signal, const char *slot) {
        if (on)
            m_bus.connect(Service, Path, Interface, QString::fromLatin1(signal), this, slot);
        else
            m_bus.disconnect(Service, Path, Interface, QString::fromLatin1(signal), this, slot);
    };
    link("ActionInvoked", SLOT(onActionInvoked(uint, QString)));
    link("NotificationClosed", SLOT(onNotificationClosed(uint, uint)));
}

void DesktopNotifier::setBus(const QDBusConnection &bus)
{
    listen(false);
    // Notification ids are issued per service, so an old id could match a notification from the
    // new bus.
    m_numbers.clear();
    m_bus = bus;
    listen(true);
}

bool DesktopNotifier::wanted(const NotifySettings &settings, const CallEvent &call)
{
    if (!settings.notifyEnabled || (settings.notifyReceivedOnly && !call.received()))
        return false;
    // The line is trimmed and converted with toInt. A blank or non-numeric line becomes 0 and
    // passes only when the parsed set contains 0.
    return LineSet::parse(settings.notifyLines).contains(call.record.line.trimmed().toInt());
}

QString DesktopNotifier::titleOf(const CallEvent &call, bool formatted)
{
    const QString name = call.record.name.trimmed();
    // "-" stands for no name, as in the call records.
    if (name.isEmpty() || name == u"-")
        return displayPhoneNumber(call.record.number, formatted);
    return call.uncertainName ? CallLogMessages::UncertainName.arg(name) : name;
}

QString DesktopNotifier::bodyOf(const CallEvent &call, bool formatted)
{
    return NotifyMessages::BodyText.arg(displayPhoneNumber(call.record.number, formatted),
        NotifyMessages::LineText.arg(call.record.line.trimmed()),
        call.received() ? NotifyMessages::Received : NotifyMessages::Made);
}

QString DesktopNotifier::bodyMarkupOf(const CallEvent &call, bool formatted)
{
    return bodyOf(call, formatted).toHtmlEscaped();
}

bool DesktopNotifier::deliver(const CallEvent &call)
{
    if (!wanted(m_settings, call))
        return true;
    // Without desk settings, numbers are shown formatted.
    const bool formatted = !m_desk || m_desk->formatNumbers;
    send(titleOf(call, formatted), bodyOf(call, formatted), call.record.number);
    // Always returns true. An unwanted call counts as handled, and a display failure goes to
    // fallbackRequested rather than becoming a delivery error.
    return true;
}

void DesktopNotifier::showNote(const QString &title, const QString &body)
{
    send(title, body, QString());
}

void DesktopNotifier::send(const QString &title, const QString &body, const QString &number)
{
    if (!m_bus.isConnected()) {
        emit fallbackRequested(title, body, number);
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("duvcid"));
    hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
    // Only a call opens a caller card.
    const QStringList actions
        = number.isEmpty() ? QStringList() : QStringList {ActionKey, NotifyMessages::OpenCardAction};
    // A replaces_id of 0 asks for a new notification each time. The body is escaped because
    // servers may read it as markup. The expiry is notifySecs converted to milliseconds.
    message << QStringLiteral("DuvCid") << uint(0) << m_iconPath << title << body.toHtmlEscaped() << actions
            << hints << int(m_settings.notifySecs * 1000);
    // Asynchronous: a service that is busy or slow never holds the call back.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, ReplyTimeoutMs), this);
    // title, body and number are captured by value, so the fallback can still show them after send
    // has returned.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, title, body, number] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            emit fallbackRequested(title, body, number);
            return;
        }
        // A note is stored with an empty number. It offers no action, so no card is ever requested
        // for it.
        m_numbers.insert(reply.value(), number);
        emit shown(reply.value());
    });
}

void DesktopNotifier::onActionInvoked(uint id, const QString &actionKey)
{
    // Only one action is ever offered, so any key opens the card.
    Q_UNUSED(actionKey)
    const auto it = m_numbers.constFind(id);
    if (it != m_numbers.cend())
        emit openCardRequested(*it);
}

void DesktopNotifier::onNotificationClosed(uint id, uint reason)
{
    // The entry is dropped whatever the reason for closing, so the map holds only notifications
    // still open.
    Q_UNUSED(reason)
    m_numbers.remove(id);
}
