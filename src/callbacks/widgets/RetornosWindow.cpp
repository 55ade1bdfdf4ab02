/*
 * Shows the callback board's visible items in a table and lets this desk act on the selected row
 * through buttons, Enter and dialogs. Each action calls a board method that returns a request id,
 * and followRequest keeps the last one. The board's accepted and refused signals change the notice
 * only when they answer that id, while requestFailed text is always shown. listChanged triggers
 * refresh, which reloads the model, keeps or chooses a selection and re-enables the buttons
 * through followSelection. The conclude and message dialogs are non-modal, delete themselves on
 * close and are held in QPointers so a closed one reads as null.
 */
#include "callbacks/widgets/RetornosWindow.h"

#include "callbacks/CallbackBoard.h"
#include "callbacks/CallbackWindowMessages.h"
#include "callbacks/widgets/CallbackDialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace Msg = CallbackWindowMessages;

namespace {

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

RetornosWindow::RetornosWindow(CallbackBoard &board, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_board(board)
{
    setObjectName(QStringLiteral("RetornosWindow"));
    setWindowTitle(Msg::WindowTitle);
    resize(860, 420);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("listaRetornos"));
    m_view->setAccessibleName(Msg::WindowTitle);
    // The model is a member held by value, and the view only points at it.
    m_view->setModel(&m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    // The filter sees key presses before the view does, so eventFilter can turn Enter into "take"
    // and swallow Delete.
    m_view->installEventFilter(this);

    m_take = button(Msg::Take, "vouRetornar", this);
    m_conclude = button(Msg::Conclude, "concluido", this);
    m_giveBack = button(Msg::GiveBack, "devolver", this);
    m_markRead = button(Msg::MarkRead, "marcarLido", this);
    m_newMessage = button(Msg::NewMessage, "novoRecado", this);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("avisoRetornos"));
    // The station's reasons name desks and echo what people typed: never markup.
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    // One line kept for it, so the list does not jump when a notice comes and goes.
    m_notice->setMinimumHeight(m_notice->fontMetrics().lineSpacing());

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_take, m_conclude, m_giveBack, m_markRead})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_newMessage);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_notice);

    connect(m_take, &QPushButton::clicked, this, &RetornosWindow::takeSelected);
    connect(m_conclude, &QPushButton::clicked, this, &RetornosWindow::concludeSelected);
    connect(m_giveBack, &QPushButton::clicked, this, &RetornosWindow::giveBackSelected);
    connect(m_markRead, &QPushButton::clicked, this, &RetornosWindow::markSelectedRead);
    connect(m_newMessage, &QPushButton::clicked, this, &RetornosWindow::newMessage);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &RetornosWindow::followSelection);
    // A row's state can change while the selection stays put, so data changes also re-check the
    // buttons.
    connect(&m_model, &QAbstractItemModel::dataChanged, this, &RetornosWindow::followSelection);

    connect(&m_board, &CallbackBoard::listChanged, this, &RetornosWindow::refresh);
    // Answers to an earlier request, or to another desk's, never overwrite the notice; only the id
    // in m_lastRequest counts.
    connect(&m_board, &CallbackBoard::refused, this,
        [this](const QString &requestId, const QString &, const QString &reason) {
            if (requestId == m_lastRequest)
                m_notice->setText(reason);
        });
    connect(&m_board, &CallbackBoard::accepted, this, [this](const QString &requestId, const QString &) {
        if (requestId == m_lastRequest)
            m_notice->clear();
    });
    // Failures that never became a request have no id to match, so their text is always shown.
    connect(&m_board, &CallbackBoard::requestFailed, m_notice, &QLabel::setText);
    // The first refresh fills the list and selects row 0 when there is one.
    refresh();
}

void RetornosWindow::setNumberFormat(std::function<QString(const QString &)> format)
{
    m_model.setNumberFormat(std::move(format));
    // Refreshing right away re-renders the numbers already shown in the new format.
    refresh();
}

QString RetornosWindow::selectedId() const
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // With single selection, the first selected row is the only one.
    return rows.isEmpty() ? QString() : m_model.item(rows.first().row()).id;
}

void RetornosWindow::select(const QString &itemId)
{
    // rowOf is negative when the id is not in the list, which clears the selection instead.
    const int row = m_model.rowOf(itemId);
    if (row < 0)
        m_view->clearSelection();
    else
        m_view->selectRow(row);
}

void RetornosWindow::refresh()
{
    // The id is read before setItems replaces the rows, because the same item may land on another
    // row: one at row 2 can be at row 0 afterwards and stays selected.
    const QString selected = selectedId();
    m_model.setItems(m_board.shownItems());
    // Only the columns before the State column fit their contents; the last column stretches to
    // the window.
    for (int c = 0; c < CallbackListModel::State; ++c)
        m_view->resizeColumnToContents(c);
    // The row stays selected while it is shown; otherwise the first row is, ready for Enter.
    if (m_model.rowOf(selected) >= 0)
        select(selected);
    else if (m_model.rowCount() > 0)
        m_view->selectRow(0);
    // Called even when the selection did not move, so the buttons match the new item states.
    followSelection();
}

void RetornosWindow::followSelection()
{
    const int row = m_model.rowOf(selectedId());
    const CallbackItem *item = row >= 0 ? &m_model.item(row) : nullptr;
    const bool callback = item && item->kind == CallbackItem::Kind::Callback;
    // Conclude and give back apply only to a callback this desk has taken; take needs a pending
    // callback, and mark read a pending message.
    const bool mine
        = callback && item->state == CallbackItem::State::Taken && item->taker == m_board.deskId();
    m_take->setEnabled(callback && item->state == CallbackItem::State::Pending);
    m_conclude->setEnabled(mine);
    m_giveBack->setEnabled(mine);
    m_markRead->setEnabled(
        item && item->kind == CallbackItem::Kind::Message && item->state == CallbackItem::State::Pending);
}

void RetornosWindow::followRequest(const QString &requestId)
{
    // An empty id is stored too, so a late answer to an earlier request no longer touches the
    // notice.
    m_lastRequest = requestId;
    // Without an id the board said why through requestFailed, already on the label.
    if (!requestId.isEmpty())
        m_notice->setText(Msg::Sent);
}

void RetornosWindow::takeSelected()
{
    // Checking the button keeps Enter from the event filter to the same rule as a click.
    if (m_take->isEnabled())
        followRequest(m_board.take(selectedId()));
}

ConcludeCallbackDialog *RetornosWindow::concludeSelected()
{
    if (!m_conclude->isEnabled())
        return nullptr;
    // An open dialog is replaced; if it was already closed, the QPointer is null and delete does
    // nothing.
    delete m_concludeDialog;
    // The id is taken when the dialog opens, so the result goes to that item even if the selection
    // moves while the dialog is open.
    const QString id = selectedId();
    m_concludeDialog = new ConcludeCallbackDialog(this);
    m_concludeDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_concludeDialog, &QDialog::accepted, this, [this, id, dialog = m_concludeDialog.data()] {
        followRequest(m_board.done(id, dialog->result(), dialog->note()));
    });
    m_concludeDialog->open();
    // Returns null when Conclude is disabled, and the open dialog otherwise.
    return m_concludeDialog;
}

void RetornosWindow::giveBackSelected()
{
    if (m_giveBack->isEnabled())
        followRequest(m_board.giveBack(selectedId()));
}

void RetornosWindow::markSelectedRead()
{
    if (m_markRead->isEnabled())
        followRequest(m_board.markRead(selectedId()));
}

NewMessageDialog *RetornosWindow::newMessage()
{
    delete m_messageDialog;
    QList<QPair<QString, QString>> desks;
    // This desk is left out, and the rest are sorted by name in locale order because the hash
    // gives no order.
    const QHash<QString, QString> known = m_board.knownDesks();
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        if (it.key() != m_board.deskId())
            desks.append({it.key(), it.value()});
    std::sort(desks.begin(), desks.end(),
        [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.second, b.second) < 0; });
    m_messageDialog = new NewMessageDialog(desks, this);
    m_messageDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_messageDialog, &QDialog::accepted, this, [this, dialog = m_messageDialog.data()] {
        followRequest(m_board.sendMessage(dialog->to(), dialog->toName(), dialog->text()));
    });
    m_messageDialog->open();
    return m_messageDialog;
}

bool RetornosWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Both the main Return key and the keypad Enter take the selected callback.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            takeSelected();
            return true;
        }
        // Nothing leaves the list by a key: an item is closed only by its buttons.
        if (key->key() == Qt::Key_Delete)
            return true;
    }
    // Every other key and event goes on to the base class.
    return QWidget::eventFilter(watched, event);
}
