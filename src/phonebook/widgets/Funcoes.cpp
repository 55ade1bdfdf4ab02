/*
 * Builds and drives the contact listing window: a read-only table, one row selectable at a time,
 * over a PhoneListModel filled from the phone book's store. Report loads the model and writes
 * RecordCount and CurrentRecord back into the book's shared state; the constructor calls it last,
 * once the view, columns and appearance are set. A header click hands the column to the model's
 * own sort and then shows the indicator the model reports. A row click or activation puts that
 * row's Tel 1 text into the book's LookupNumber, runs PhoneProcura, and emits the ScanRecord it
 * found.
 */
#include "phonebook/widgets/Funcoes.h"

#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneListModel.h"
#include "settings/GetCor.h"
#include "settings/LiveSettings.h"
#include "settings/widgets/ColorResolver.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

Funcoes::Funcoes(PhoneBook &book, LiveSettings &settings, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_book(book)
    , m_settings(settings)
    , m_model(new PhoneListModel(this))
    , m_view(new QTableView(this))
{
    setWindowTitle(QStringLiteral("Funcoes"));
    setObjectName(QStringLiteral("Funcoes"));
    m_view->setObjectName(QStringLiteral("ListView1"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Rows are sized from the font, not the style: the font height plus 6 pixels each.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setSortIndicatorShown(false);
    m_view->horizontalHeader()->setHighlightSections(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // Both clicked and activated go to the same handler, so a keyboard activation picks a contact
    // just as a mouse click does.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &Funcoes::ListView1_ColumnClick);
    connect(m_view, &QTableView::clicked, this,
        [this](const QModelIndex &index) { ListView1_ItemClick(index.row()); });
    connect(m_view, &QTableView::activated, this,
        [this](const QModelIndex &index) { ListView1_ItemClick(index.row()); });

    GetCor(m_settings);
    ColorResolver::applyListAppearance(*m_view, m_settings);
    // Column widths are kept in twips by the model and turned into pixels at this window's
    // horizontal DPI, so the listing keeps its proportions on any screen.
    for (int c = 0; c < PhoneListModel::ColumnCount; ++c)
        m_view->setColumnWidth(c, ColorResolver::twipsToPixels(PhoneListModel::widthTwips(c), logicalDpiX()));
    resize(960, 540);
    Report();
}

void Funcoes::Report()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The model's load returns the number of records it read, which becomes the book's
    // RecordCount.
    m_book.state.RecordCount = m_model->load(m_book.store());
    // A fresh load is in no sorted order, so any indicator left from an earlier header click is
    // hidden.
    m_view->horizontalHeader()->setSortIndicatorShown(false);
    // Listing the records moves the book's current record back to ListReturnRecord.
    m_book.state.CurrentRecord = m_book.state.ListReturnRecord;
    QApplication::restoreOverrideCursor();
}

void Funcoes::ListView1_ColumnClick(int column)
{
    m_model->ListView1_ColumnClick(column);
    // The model sorts first; the indicator then shows the column and the order the model chose, so
    // a second click on the same column shows whatever order the model toggled to.
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->horizontalHeader()->setSortIndicator(column, m_model->sortOrder());
}

void Funcoes::ListView1_ItemClick(int row)
{
    // The row is stored even when it is out of range, such as -1 from an invalid index.
    m_clickedRow = row;
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Only the Tel 1 column is used to find the contact again, through the book's lookup.
    m_book.state.LookupNumber = m_model->text(row, PhoneListModel::Tel1Column);
    m_book.PhoneProcura();
    // A LookupName of "-" ends the click without a signal.
    if (m_book.state.LookupName != u"-")
        emit contactChosen(m_book.state.ScanRecord);
}
