/*
 * Shows CallListModel as a single-selection list of fixed-height rows and turns mouse and keys
 * into row signals. A single click is held for the double-click interval before rowClicked goes
 * out, and a double-click releases it first, then asks for the card. Column widths come from the
 * entry remembered for the font size or from DimColunas. "Nome" then takes the spare viewport
 * width, and m_settingWidths keeps widths the code sets itself from being saved as the user's.
 */
#include "calllog/widgets/CallListView.h"

#include "calllog/CallListModel.h"
#include "calllog/CallLogMessages.h"
#include "common/WindowMemory.h"
#include "settings/LiveSettings.h"
#include "settings/widgets/ColorResolver.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

CallListView::CallListView(QWidget *parent)
    : QTableView(parent)
{
    // A list's look: no row numbers, no grid, one line a row, Tab leaves the list.
    verticalHeader()->hide();
    // Every row takes the default size that fitRowHeight sets, so no row is measured on its own.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false); // the model sorts, on its own rules
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView *header = horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The model decides how a header click sorts; the indicator follows through sortStateChanged.
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_model)
            m_model->ListView1_ColumnClick(section);
    });
    // This also fires for the code's own setColumnWidth calls; columnResizedByUser drops those
    // through m_settingWidths.
    connect(header, &QHeaderView::sectionResized, this,
        [this](int section, int, int width) { columnResizedByUser(section, width); });
    m_clickHold.setSingleShot(true);
    connect(&m_clickHold, &QTimer::timeout, this, &CallListView::releaseClick);
    // A click is not sent at once: holdClick keeps it until the timer runs out or a double-click
    // releases it.
    connect(this, &QAbstractItemView::clicked, this, &CallListView::holdClick);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // The first click still opens the editor, now that the pointer is done with the list;
        // the card comes after it, in front.
        releaseClick();
        emitCard(index);
    });
    setMinimumSize(400, 200);
    fitRowHeight();
}

void CallListView::fitRowHeight()
{
    // What the item delegate asks for a cell of one line of text.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    // Only the height of this sample text is used.
    option.text = QStringLiteral("Ág");
    const int height = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    // A minimum of 1 lets a small font give rows shorter than the header's own minimum.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(qMax(1, height));
}

void CallListView::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRowHeight();
}

QModelIndex CallListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    // Home and End keep the cursor's column, or column 0 when there is no current cell.
    const int column = current.isValid() ? current.column() : 0;
    switch (action) {
    case MoveHome:
    case MoveEnd:
        if (!model() || model()->rowCount() == 0)
            return current;
        return model()->index(action == MoveHome ? 0 : model()->rowCount() - 1, column);
    case MoveLeft:
    case MoveRight:
        // Selection is by whole rows, so Left and Right only scroll one step and keep the current
        // cell.
        horizontalScrollBar()->triggerAction(
            action == MoveLeft ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
        return current;
    default:
        return QTableView::moveCursor(action, modifiers);
    }
}

void CallListView::setCallModel(CallListModel *model)
{
    m_model = model;
    setModel(model);
    if (model) {
        // UniqueConnection keeps a repeated setCallModel from connecting twice.
        connect(model, &CallListModel::sortStateChanged, this, &CallListView::showSortState,
            Qt::UniqueConnection);
        connect(
            model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
                // Only a single row inserted at the top, as a live call is, gets its station mark
                // checked.
                if (first == 0 && last == 0)
                    fitStationMark(0);
            });
    }
    showSortState();
    // Widths for font size "10" until applyAppearance brings the configured size.
    applyColumnWidths(QStringLiteral("10"));
}

void CallListView::showSortState()
{
    const bool on = m_model && m_model->sortingEnabled();
    horizontalHeader()->setSortIndicatorShown(on);
    if (on)
        horizontalHeader()->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
}

namespace {

QString widthsEntry(const QString &fontSize)
{
    return QStringLiteral("Chamadas/") + fontSize;
}

} // namespace

void CallListView::applyColumnWidths(const QString &fontSize)
{
    m_fontSize = fontSize;
    const auto twips = DimColunas(fontSize);
    const QList<int> kept = WindowMemory::columnWidths(widthsEntry(fontSize));
    // Remembered widths count only when there is one for each column; otherwise DimColunas twips
    // are turned into pixels at the view's horizontal DPI.
    const bool useKept = kept.size() == CallListModel::ColumnCount;
    m_settingWidths = true;
    for (int c = 0; c < CallListModel::ColumnCount; ++c)
        setColumnWidth(c, useKept ? kept.at(c) : ColorResolver::twipsToPixels(twips[c], logicalDpiX()));
    m_settingWidths = false;
    // Read before fitNameColumn widens it, so m_nameWidth keeps the base width and not the
    // stretched one.
    m_nameWidth = columnWidth(CallListModel::Nome);
    fitNameColumn();
}

void CallListView::columnResizedByUser(int column, int width)
{
    // Widths set by the code itself, or with no model, are not saved.
    if (m_settingWidths || !m_model)
        return;
    if (column == CallListModel::Nome)
        m_nameWidth = width;
    QList<int> widths;
    // "Nome" is saved as its base width, so a stretch from a wide window is not remembered.
    for (int c = 0; c < CallListModel::ColumnCount; ++c)
        widths.append(c == CallListModel::Nome ? m_nameWidth : columnWidth(c));
    WindowMemory::rememberColumnWidths(widthsEntry(m_fontSize), widths);
    // Another column took or gave room, so "Nome" is fitted again; a drag on "Nome" itself is left
    // as it is.
    if (column != CallListModel::Nome)
        fitNameColumn();
}

void CallListView::fitNameColumn()
{
    if (!m_model || m_nameWidth <= 0)
        return;
    int others = 0;
    for (int c = 0; c < CallListModel::ColumnCount; ++c)
        if (c != CallListModel::Nome && !isColumnHidden(c))
            others += columnWidth(c);
    // For example, viewport 900, others 600 and m_nameWidth 200 give 300; with a 700 viewport,
    // max(200, 100) keeps 200.
    const int width = qMax(m_nameWidth, viewport()->width() - others);
    if (width == columnWidth(CallListModel::Nome))
        return;
    m_settingWidths = true;
    setColumnWidth(CallListModel::Nome, width);
    m_settingWidths = false;
}

void CallListView::fitStationMark(int row)
{
    const QString label = m_model->text(row, CallListModel::Label);
    // Only labels that begin with the live or late label and a space carry a station mark.
    if (!label.startsWith(CallLogMessages::LiveLabel + u' ')
        && !label.startsWith(CallLogMessages::LateLabel + u' '))
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int needed = itemDelegate()->sizeHint(option, m_model->index(row, CallListModel::Label)).width();
    if (needed <= columnWidth(CallListModel::Label))
        return;
    // Not remembered as the user's width: a desk of one station never needs it.
    m_settingWidths = true;
    setColumnWidth(CallListModel::Label, needed);
    m_settingWidths = false;
    // The wider label column leaves less room, so "Nome" is fitted again.
    fitNameColumn();
}

void CallListView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // A new viewport width changes the spare room "Nome" takes.
    fitNameColumn();
}

void CallListView::applyAppearance(const LiveSettings &settings)
{
    // Widths come first, for the configured font size, then font and colours.
    applyColumnWidths(settings.FontSize);
    ColorResolver::applyListAppearance(*this, settings);
}

void CallListView::selectNewest()
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    const QModelIndex top = m_model->index(0, 0);
    setCurrentIndex(top);
    // The whole top row is selected, replacing any earlier selection.
    selectionModel()->select(top, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(top);
    // Focus lets the keys act on the list at once.
    setFocus(Qt::OtherFocusReason);
}

void CallListView::emitRow(const QModelIndex &index)
{
    if (!m_model || !index.isValid())
        return;
    emit rowClicked(index.row(), m_model->text(index.row(), CallListModel::Telefone));
}

void CallListView::holdClick(const QModelIndex &index)
{
    releaseClick(); // a click on another row before the first one was sent
    m_heldClick = index;
    // At timeout releaseClick sends the held row; a second click on another row sends the first
    // one before holding the new one.
    m_clickHold.start(QApplication::doubleClickInterval());
}

void CallListView::releaseClick()
{
    m_clickHold.stop();
    // The persistent index follows its row if rows are inserted above it; if its row is removed it
    // turns invalid, and emitRow then sends nothing.
    const QModelIndex held = m_heldClick;
    m_heldClick = QPersistentModelIndex();
    emitRow(held);
}

void CallListView::emitCard(const QModelIndex &index)
{
    if (m_model && index.isValid())
        emit rowDoubleClicked(index.row(), m_model->text(index.row(), CallListModel::Telefone));
}

void CallListView::requestRowMenu(const QModelIndex &index, QPoint globalPos)
{
    if (!m_model || !index.isValid())
        return;
    emit rowMenuRequested(index.row(), m_model->text(index.row(), CallListModel::Telefone), globalPos);
}

void CallListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Mouse) {
        // Under the mouse, the row at the pointer becomes current; a click on empty space passes
        // an invalid index, and requestRowMenu ignores it.
        const QModelIndex index = indexAt(event->pos());
        if (index.isValid())
            setCurrentIndex(index);
        requestRowMenu(index, event->globalPos());
    } else {
        const QRect row = visualRect(currentIndex());
        // From the keyboard, the menu opens at the centre of the current row, or at the viewport's
        // corner when that row has no rectangle.
        requestRowMenu(currentIndex(), viewport()->mapToGlobal(row.isValid() ? row.center() : QPoint()));
    }
    event->accept();
}

void CallListView::keyPressEvent(QKeyEvent *event)
{
    // Shift+F10 is the menu key of keyboards without one.
    if (event->key() == Qt::Key_Menu
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        // A Keyboard reason, so contextMenuEvent places the menu at the current row.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint());
        contextMenuEvent(&menu);
        event->accept();
        return;
    }
    // Enter opens the card only when there is a current row; otherwise the key goes on to
    // QTableView.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emitCard(currentIndex());
        event->accept();
        return;
    }
    // Other keys go to QTableView, which moves through moveCursor above.
    QTableView::keyPressEvent(event);
}
