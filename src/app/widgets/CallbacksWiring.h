#pragma once

#include "callbacks/CallbackCalls.h"
#include "callbacks/CallbackItem.h"

#include <QObject>
#include <QPointer>

#include <functional>

class CallAlertsWiring;
class CallbackBoard;
class CallerCards;
class CallerDetailsClient;
class CallListModel;
class CallRowMenu;
class DesktopNotifier;
class HistoryLaunchers;
class MainMenus;
class MarkCallbackDialog;
class QAction;
class QLabel;
class RetornosWindow;
class TrayControl;
struct CallEvent;
struct StatsTable;

// The office's callback list joined to the main window, on a station or a desk: the menu entry
// "&Retornos" and its window, the count on the status bar and in the tray's tip, "Marcar para
// retornar…" on a call row and on the caller card (with the number's callbacks there), a
// desktop notification for each message that arrives, and "Retornos" in the statistics.
class CallbacksWiring final : public QObject
{
    Q_OBJECT
public:
    // The station's archive of concluded callbacks of a number (older than the list keeps).
    using ArchiveLookup = std::function<QList<CallbackItem>(const QString &number)>;

    // calls: the main window's call list, whose rows can be marked; station: the one this copy is
    // or listens to.
    CallbacksWiring(CallbackBoard &board, CallListModel &calls, const QString &station, QWidget &window);
    ~CallbacksWiring() override;

    CallbackBoard &board() const { return m_board; }
    // The moment "today" is read from (the program's clock).
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }
    // How numbers are shown, read at each use.
    void setNumberFormat(std::function<QString(const QString &)> format);

    void addMenuEntry(MainMenus &menus);
    QAction *menuEntry() const { return m_entry; }
    // "Retornos: N", for the status bar.
    QLabel *statusPanel() const { return m_panel; }
    void useTray(TrayControl &tray);
    void followCallRows(CallAlertsWiring &alerts);
    void followCards(CallerCards &cards, ArchiveLookup archive = {});
    // On a desk, after followCards: a card that opens asks the station about its number, and
    // the callbacks of the answer (the archived ones among them) join the card's when it comes.
    void followStationAnswers(CallerDetailsClient &details);
    void useNotifier(DesktopNotifier *notifier);
    void followStatistics(HistoryLaunchers &history);

    // A live call with the office's id for it, so its row can be marked.
    void rememberCall(const CallEvent &call, const QString &eventId);

    RetornosWindow *openWindow();
    RetornosWindow *window() const;
    // "Marcar para retornar" for a row of the call list, the number's latest call (caller card),
    // or a call; null when there is no call to mark.
    MarkCallbackDialog *markRow(int row);
    MarkCallbackDialog *markNumber(const QString &number);
    MarkCallbackDialog *markCall(const CallbackItem::Call &call);
    // The row menu's entry (the call list's context menu).
    void extendRowMenu(CallRowMenu &menu, int row);

    // "N retornos pendentes", empty when there are none.
    QString trayLine() const;
    // The statistics' "Retornos" table of a period, from the items the station publishes.
    StatsTable statsTable(QDate from, QDate to) const;
    // The callbacks of a number as the caller card lists them.
    QStringList cardLines(const QString &number) const;

Q_SIGNALS:
    // What became of a mark sent from the call list or a caller card: refused with a reason, or
    // could not be sent (the status bar shows it).
    void notice(const QString &text);

private:
    void followBoard();
    void countChanged();

    CallbackBoard &m_board;
    CallListModel &m_calls;
    QWidget &m_parent;
    CallbackCalls m_live;
    std::function<QDateTime()> m_now;
    std::function<QString(const QString &)> m_format;
    ArchiveLookup m_archive;
    QAction *m_entry = nullptr;
    QLabel *m_panel = nullptr;
    QPointer<TrayControl> m_tray;
    QPointer<CallerCards> m_cards;
    QPointer<RetornosWindow> m_window;
    QPointer<MarkCallbackDialog> m_markDialog;
    DesktopNotifier *m_notifier = nullptr;
    QString m_lastMark;
    bool m_marking = false;
};
