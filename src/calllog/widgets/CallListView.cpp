#include "calllog/widgets/CallListView.h"

#include "calllog/CallListModel.h"
#include "settings/FontStyles.h"
#include "settings/LiveSettings.h"

#include <QHeaderView>
#include <QKeyEvent>

CallListView::CallListView(QWidget *parent)
    : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Rows of one height let the view handle a million rows without measuring each.
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false); // the model sorts, on its own rules
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_model)
            m_model->ListView1_ColumnClick(section);
    });
    connect(this, &QAbstractItemView::clicked, this, &CallListView::emitRow);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (m_model && index.isValid())
            emit rowDoubleClicked(index.row(), m_model->text(index.row(), CallListModel::Telefone));
    });
    setMinimumSize(400, 200);
}

void CallListView::setCallModel(CallListModel *model)
{
    m_model = model;
    setModel(model);
    if (model)
        connect(model, &CallListModel::sortStateChanged, this, &CallListView::showSortState,
            Qt::UniqueConnection);
    showSortState();
    applyColumnWidths(QStringLiteral("10"));
}

void CallListView::showSortState()
{
    const bool on = m_model && m_model->sortingEnabled();
    header()->setSortIndicatorShown(on);
    if (on)
        header()->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
}

void CallListView::applyColumnWidths(const QString &fontSize)
{
    const auto twips = DimColunas(fontSize);
    for (int c = 0; c < CallListModel::ColumnCount; ++c)
        setColumnWidth(c, twipsToPixels(twips[c], logicalDpiX()));
}

QColor CallListView::colorFromNumber(const QString &number, const QPalette &palette)
{
    bool ok = false;
    const qint64 value = number.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<quint32>::max())
        return {};
    const auto bits = static_cast<quint32>(value);
    if (bits & 0x80000000u) {
        // Nearest palette role of each system colour index.
        static const QPalette::ColorRole roles[] = {
            QPalette::Mid, // 0 scroll bar
            QPalette::Dark, // 1 desktop
            QPalette::Highlight, // 2 active caption
            QPalette::Mid, // 3 inactive caption
            QPalette::Window, // 4 menu
            QPalette::Base, // 5 window background
            QPalette::Shadow, // 6 window frame
            QPalette::WindowText, // 7 menu text
            QPalette::Text, // 8 window text
            QPalette::HighlightedText, // 9 caption text
            QPalette::Window, // 10 active border
            QPalette::Window, // 11 inactive border
            QPalette::Dark, // 12 application workspace
            QPalette::Highlight, // 13 selection
            QPalette::HighlightedText, // 14 selected text
            QPalette::Button, // 15 button face
            QPalette::Dark, // 16 button shadow
            QPalette::PlaceholderText, // 17 grey text
            QPalette::ButtonText, // 18 button text
            QPalette::Light, // 19 inactive caption text
            QPalette::Light, // 20 button highlight
            QPalette::Shadow, // 21 dark 3-D shadow
            QPalette::Midlight, // 22 3-D light
            QPalette::ToolTipText, // 23 tooltip text
            QPalette::ToolTipBase, // 24 tooltip background
        };
        const quint32 index = bits & 0xFFu;
        return palette.color(index < std::size(roles) ? roles[index] : QPalette::Window);
    }
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

void CallListView::applyAppearance(const LiveSettings &settings)
{
    applyColumnWidths(settings.FontSize);

    QFont f = font();
    f.setBold(FontStyles::isBold(settings.FontStyle));
    f.setItalic(FontStyles::isItalic(settings.FontStyle));
    bool ok = false;
    const double size = settings.FontSize.trimmed().toDouble(&ok);
    if (ok && size > 0 && size < 200)
        f.setPointSizeF(size);
    if (!settings.FontName.trimmed().isEmpty())
        f.setFamily(settings.FontName.trimmed());
    setFont(f);

    QPalette p = palette();
    const QColor back = colorFromNumber(settings.BackColorValue, p);
    const QColor fore = colorFromNumber(settings.ForeColorValue, p);
    if (back.isValid())
        p.setColor(QPalette::Base, back);
    if (fore.isValid())
        p.setColor(QPalette::Text, fore);
    setPalette(p);
}

void CallListView::selectNewest()
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    const QModelIndex top = m_model->index(0, 0);
    setCurrentIndex(top);
    selectionModel()->select(top, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(top);
    setFocus(Qt::OtherFocusReason);
}

void CallListView::emitRow(const QModelIndex &index)
{
    if (!m_model || !index.isValid())
        return;
    emit rowClicked(index.row(), m_model->text(index.row(), CallListModel::Telefone));
}

void CallListView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emitRow(currentIndex());
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}
