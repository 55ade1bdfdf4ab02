#pragma once

#include "calllog/CallDestination.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

struct DeskSettings;
struct NotifySettings;

// Shows each call as a desktop notification through the freedesktop notification service on
// the session bus: the contact's name (or the number) as the title, the formatted number, the
// line and the direction as the body, and an action that opens the caller card. The call is
// sent without waiting for the answer; where no service answers, fallbackRequested() asks for
// the tray icon's message instead.
class DesktopNotifier final : public QObject, public CallDestination
{
    Q_OBJECT

public:
    static constexpr int ReplyTimeoutMs = 5000;
    static inline const QString ActionKey = QStringLiteral("default");

    DesktopNotifier(const NotifySettings &settings, QDBusConnection bus, QObject *parent = nullptr);

    void setIconPath(const QString &path) { m_iconPath = path; }
    // Another bus than the one given at construction (a desktop session started later).
    void setBus(const QDBusConnection &bus);

    QString name() const override { return QStringLiteral("Notificação"); }
    bool deliver(const CallEvent &call) override;

    // Whether the settings ask for this call to be shown.
    static bool wanted(const NotifySettings &settings, const CallEvent &call);
    // The name ("?" after one found by the last 8 digits alone), or the number; formatted:
    // the number as people write it.
    static QString titleOf(const CallEvent &call, bool formatted = true);
    static QString bodyOf(const CallEvent &call, bool formatted = true);
    // The body as the notification service takes it: the service may read a small markup subset
    // there, so the caller's data is escaped and shows as the text it is. The title (summary) is
    // plain text for the service and goes as it is.
    static QString bodyMarkupOf(const CallEvent &call, bool formatted = true);
    // Number display follows desk->formatNumbers at each call; formatted without it.
    void followDeskSettings(const DeskSettings *desk) { m_desk = desk; }

    // A note that is no call (a message from another desk): title as plain text, body escaped
    // as a call's is. Shown whatever the call settings say; falls back to the tray like a call.
    void showNote(const QString &title, const QString &body);

    // Notifications shown and not yet closed.
    int open() const { return int(m_numbers.size()); }

signals:
    // The notification's action: open the caller card of the number.
    void openCardRequested(const QString &number);
    // No notification service answered: show title and body some other way.
    void fallbackRequested(const QString &title, const QString &body, const QString &number);
    // The service accepted a notification.
    void shown(uint id);

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void listen(bool on);
    // body: plain text, escaped here for the service.
    void send(const QString &title, const QString &body, const QString &number);

    const NotifySettings &m_settings;
    const DeskSettings *m_desk = nullptr;
    QDBusConnection m_bus;
    QString m_iconPath;
    QHash<uint, QString> m_numbers; // notification id -> number
};
