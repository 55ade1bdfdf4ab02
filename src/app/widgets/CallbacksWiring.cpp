/*
 * Puts the office callback list into the main window: a status-bar count, a RetornosWindow kept
 * for the whole run, a menu entry, the tray's tip line, a row-menu entry, and the caller cards'
 * callback lines and mark requests. Everything reads the CallbackBoard, and its listChanged keeps
 * the count, tip and cards current. A mark goes from a call row or a card's number to a call found
 * through m_live, then to a MarkCallbackDialog. Accepting it asks the board to mark and keeps the
 * request id, so a later refusal of that request shows as a notice.
 */
#include "app/widgets/CallbacksWiring.h"

#include "app/widgets/CallAlertsWiring.h"
#include "app/widgets/HistoryLaunchers.h"
#include "app/widgets/MainMenus.h"
#include "app/widgets/TrayControl.h"
#include "callbacks/CallbackBoard.h"
#include "callbacks/CallbackStats.h"
#include "callbacks/CallbackTexts.h"
#include "callbacks/CallbackWindowMessages.h"
#include "callbacks/widgets/CallbackDialogs.h"
#include "callbacks/widgets/RetornosWindow.h"
#include "calllog/CallEvent.h"
#include "calllog/CallListModel.h"
#include "calllog/CallLogMessages.h"
#include "calllog/widgets/CallRowMenu.h"
#include "common/TimeStamps.h"
#include "common/widgets/WindowPlacement.h"
#include "history/HistoryStats.h"
#include "notify/DesktopNotifier.h"
#include "notify/widgets/CallerCards.h"
#include "office/CallerDetailsClient.h"

#include <QAction>
#include <QLabel>

namespace Msg = CallbackWindowMessages;

namespace {

// The station a live row is marked with ("--- Filial", "atrasada Filial"); empty for this copy's.
QString stationOfLabel(const QString &label)
{
    // Only a mark followed by a space counts: LiveLabel plus " Filial" gives "Filial", while a
    // label that is the mark alone gives an empty text.
    for (const QString &mark : {CallLogMessages::LiveLabel, CallLogMessages::LateLabel})
        if (label.startsWith(mark + u' '))
            return label.sliced(mark.size() + 1).trimmed();
    return {};
}

} // namespace

// The window is the QObject parent, so this object goes with it; m_now gives the date a row is
// matched against and the time of a mark made without a call.
CallbacksWiring::CallbacksWiring(
    CallbackBoard &board, CallListModel &calls, const QString &station, QWidget &window)
    : QObject(&window)
    , m_board(board)
    , m_calls(calls)
    , m_parent(window)
    , m_live(station)
    , m_now([] { return QDateTime::currentDateTime(); })
{
    m_panel = new QLabel(&window);
    m_panel->setObjectName(QStringLiteral("RetornosPanel"));
    m_panel->setToolTip(Msg::StatusTip);
    m_panel->setFrameShape(QFrame::StyledPanel);
    // Made at once and kept: its notice follows this desk's requests from anywhere, the marks
    // too, before anyone opens it.
    m_window = new RetornosWindow(m_board, &window);
    WindowPlacement::attach(m_window, &window, QStringLiteral("Retornos"));
    followBoard();
    // countChanged fills the panel now; m_tray is still null here, so the tip line waits for
    // useTray.
    countChanged();
}

CallbacksWiring::~CallbacksWiring() = default;

void CallbacksWiring::setNumberFormat(std::function<QString(const QString &)> format)
{
    m_format = std::move(format);
    if (m_window)
        m_window->setNumberFormat(m_format);
}

void CallbacksWiring::followBoard()
{
    connect(&m_board, &CallbackBoard::listChanged, this, [this] {
        countChanged();
        if (m_cards)
            m_cards->refreshAll();
    });
    connect(&m_board, &CallbackBoard::messageArrived, this, [this](const CallbackItem &item) {
        if (m_notifier)
            m_notifier->showNote(CallbackTexts::messageTitle(item), item.note);
    });
    connect(&m_board, &CallbackBoard::refused, this,
        [this](const QString &requestId, const QString &, const QString &reason) {
            // Only a refusal of this copy's last mark request becomes a notice; refusals of other
            // requests, or any that come before a mark, pass silently.
            if (!m_lastMark.isEmpty() && requestId == m_lastMark)
                Q_EMIT notice(reason);
        });
    connect(&m_board, &CallbackBoard::requestFailed, this, [this](const QString &reason) {
        // m_marking is true only while m_board.mark runs inside markCall, so only a failure
        // signalled during that call becomes a notice.
        if (m_marking)
            Q_EMIT notice(reason);
    });
}

void CallbacksWiring::countChanged()
{
    m_panel->setText(Msg::StatusCount.arg(m_board.openCount()));
    if (m_tray)
        m_tray->setTipLine(trayLine());
}

QString CallbacksWiring::trayLine() const
{
    const int open = m_board.openCount();
    // With no open callbacks the tray gets an empty line.
    return open > 0 ? Msg::TrayLine.arg(open) : QString();
}

void CallbacksWiring::addMenuEntry(MainMenus &menus)
{
    m_entry = menus.addCallbacksEntry(Msg::MenuCaption);
    connect(m_entry, &QAction::triggered, this, &CallbacksWiring::openWindow);
}

void CallbacksWiring::useTray(TrayControl &tray)
{
    m_tray = &tray;
    tray.setTipLine(trayLine());
}

void CallbacksWiring::followCallRows(CallAlertsWiring &alerts)
{
    alerts.setRowMenuExtension([this](CallRowMenu &menu, int row) { extendRowMenu(menu, row); });
}

void CallbacksWiring::extendRowMenu(CallRowMenu &menu, int row)
{
    QAction *entry = menu.addMarkCallback(Msg::MarkEntry);
    // Row -1, which showRowMenu passes when no row was given, or a row past the list leaves the
    // entry disabled; markRow checks the range again when it runs.
    if (row < 0 || row >= m_calls.rowCount())
        entry->setEnabled(false);
    connect(&menu, &CallRowMenu::markCallbackRequested, this, [this, row] { markRow(row); });
}

void CallbacksWiring::followCards(CallerCards &cards, ArchiveLookup archive)
{
    m_cards = &cards;
    m_archive = std::move(archive);
    // The cards take their callback lines from this object, and refreshAll shows them on cards
    // already open.
    cards.setCallbackLines([this](const QString &number) { return cardLines(number); });
    connect(&cards, &CallerCards::markCallbackRequested, this, &CallbacksWiring::markNumber);
    cards.refreshAll();
}

void CallbacksWiring::followStationAnswers(CallerDetailsClient &details)
{
    // followCards must run first: this replaces its archive lookup with the station's answers and
    // asks the station each time a card opens.
    Q_ASSERT(m_cards);
    m_archive = [&details](const QString &number) { return details.callbacksOf(number); };
    connect(m_cards, &CallerCards::opened, &details, &CallerDetailsClient::ask);
    // A station that never answers leaves the cards as they are.
    connect(&details, &CallerDetailsClient::callbacksArrived, this, [this] {
        if (m_cards)
            m_cards->refreshAll();
    });
}

QStringList CallbacksWiring::cardLines(const QString &number) const
{
    // Without an archive lookup, only the board's current items for the number are listed.
    const QList<CallbackItem> archived = m_archive ? m_archive(number) : QList<CallbackItem>();
    return CallbackTexts::cardLines(CallbackTexts::ofNumber(m_board.itemsOfNumber(number), archived));
}

void CallbacksWiring::useNotifier(DesktopNotifier *notifier)
{
    m_notifier = notifier;
}

void CallbacksWiring::followStatistics(HistoryLaunchers &history)
{
    history.addStatisticsTable(Msg::StatsTab, [this](QDate from, QDate to) { return statsTable(from, to); });
}

StatsTable CallbacksWiring::statsTable(QDate from, QDate to) const
{
    // Counts the board's items for the period from to to; the header and rows come from
    // CallbackStats.
    const CallbackStats stats = CallbackStats::count(m_board.allItems(), from, to);
    return {Msg::StatsTab, CallbackStats::header(), stats.rows()};
}

void CallbacksWiring::rememberCall(const CallEvent &call, const QString &eventId)
{
    m_live.remember(call, eventId);
}

RetornosWindow *CallbacksWiring::window() const
{
    return m_window;
}

RetornosWindow *CallbacksWiring::openWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return m_window;
}

MarkCallbackDialog *CallbacksWiring::markRow(int row)
{
    if (row < 0 || row >= m_calls.rowCount())
        return nullptr;
    const CallbackCalls::Row texts {m_calls.text(row, CallListModel::Telefone),
        m_calls.text(row, CallListModel::Nome), m_calls.text(row, CallListModel::Data),
        m_calls.text(row, CallListModel::Hora), stationOfLabel(m_calls.text(row, CallListModel::Label))};
    // The row's texts, station included, are matched against the remembered live calls using
    // today's date; when nothing matches, no dialog opens.
    const auto call = m_live.callOfRow(texts, m_now().date());
    return call ? markCall(*call) : nullptr;
}

MarkCallbackDialog *CallbacksWiring::markNumber(const QString &number)
{
    if (auto call = m_live.lastCallOf(number))
        return markCall(*call);
    // No call of the number came while this copy ran: the mark names the number at this moment.
    const QDateTime now = m_now();
    // The name and station are left empty; the date and the HH:mm time are taken from now.
    const CallbackCalls::Row row {number, {}, callDate(now), now.toString(QStringLiteral("HH:mm")), {}};
    const auto call = m_live.callOfRow(row, now.date());
    return call ? markCall(*call) : nullptr;
}

MarkCallbackDialog *CallbacksWiring::markCall(const CallbackItem::Call &call)
{
    // Only one mark dialog exists at a time: an earlier one still open is deleted first.
    delete m_markDialog;
    const QString number = m_format ? m_format(call.number) : call.number;
    const QString text = Msg::MarkCall.arg(number, call.name.isEmpty() ? QStringLiteral("-") : call.name,
        call.time.toString(QStringLiteral("dd/MM HH:mm")));
    m_markDialog = new MarkCallbackDialog(text, &m_parent);
    m_markDialog->setAttribute(Qt::WA_DeleteOnClose);
    // call is captured by value, so the dialog marks the very call it showed.
    connect(m_markDialog, &QDialog::accepted, this, [this, call, dialog = m_markDialog.data()] {
        m_marking = true;
        // mark returns the request id kept in m_lastMark, and the window then follows that
        // request.
        m_lastMark = m_board.mark(call, dialog->note());
        m_marking = false;
        if (m_window)
            m_window->followRequest(m_lastMark);
    });
    // open() returns at once; the mark happens only when the dialog is accepted.
    m_markDialog->open();
    return m_markDialog;
}
