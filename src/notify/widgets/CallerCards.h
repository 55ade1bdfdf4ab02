#pragma once

#include "notify/CallerCardInfo.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class CallerCard;
class HistoryIndex;
class PhoneBook;
struct DeskSettings;
class QWidget;

// One caller card per number (numbers with the same last 8 digits share it): open() shows it
// or brings it up to date; a new call from a number whose card is open refreshes that card.
class CallerCards final : public QObject
{
    Q_OBJECT

public:
    CallerCards(PhoneBook &book, const HistoryIndex &history, QWidget *parentWindow = nullptr);
    ~CallerCards() override;

    CallerCard *open(const QString &number);
    // Refreshes the number's card when it is open; never opens one.
    void refresh(const QString &number);
    CallerCard *card(const QString &number) const;
    int count() const;
    // Number display follows desk->formatNumbers when a card is filled.
    void followDeskSettings(const DeskSettings *desk) { m_desk = desk; }

    // The address "Abrir página" opens for a card; an empty one disables the button. Without
    // it the button stays enabled.
    void setPageAddress(std::function<QUrl(const CallerCardInfo &)> address)
    {
        m_pageAddress = std::move(address);
    }

    // The callbacks of a number as the card lists them; without it the card shows no callbacks
    // and offers no "Marcar para retornar…".
    void setCallbackLines(std::function<QStringList(const QString &number)> lines)
    {
        m_callbackLines = std::move(lines);
    }
    // Every open card filled again (the callback list changed).
    void refreshAll();

signals:
    // A card was opened or brought up to date for number (as the card shows it).
    void opened(const QString &number);
    void editRequested(const QString &number);
    void markCallbackRequested(const QString &number);
    void pageRequested(const CallerCardInfo &info);

private:
    PhoneBook &m_book;
    const HistoryIndex &m_history;
    QWidget *m_parentWindow;
    const DeskSettings *m_desk = nullptr;
    std::function<QUrl(const CallerCardInfo &)> m_pageAddress;
    std::function<QStringList(const QString &)> m_callbackLines;
    CallerCardInfo collect(const QString &number) const;
    QHash<quint32, QPointer<CallerCard>> m_cards;
};
