#pragma once

#include "calllog/CallDestination.h"

#include <QUrl>

struct NotifySettings;
class CallPlaceholders;
class UrlOpener;

// Opens the web address template for each received call when that mode is on: every
// placeholder is replaced by its value percent-encoded, so a name or a number can never change
// the address's structure. A template without a scheme is taken as http.
class WebTemplateDestination final : public CallDestination
{
public:
    WebTemplateDestination(const NotifySettings &settings, UrlOpener &opener)
        : m_settings(settings)
        , m_opener(opener)
    {
    }
    QString name() const override { return QStringLiteral("Página web"); }
    bool deliver(const CallEvent &call) override;
    QString errorString() const override { return m_error; }

    static QUrl address(const QString &addressTemplate, const CallPlaceholders &values);

private:
    const NotifySettings &m_settings;
    UrlOpener &m_opener;
    QString m_error;
};
