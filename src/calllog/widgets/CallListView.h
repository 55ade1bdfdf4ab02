#pragma once

#include <QPersistentModelIndex>
#include <QTableView>
#include <QTimer>

#include <array>

class CallListModel;
struct LiveSettings;

// The call list of the main window: a report-style view of CallListModel with full-row
// selection, header clicks that sort, and a click on a row that asks for its contact. A table
// view of rows of one fixed height, as it keeps nothing per row: a million rows come in
// without the view laying each one out again at every insertion. The keys move as in a list.
class CallListView : public QTableView
{
    Q_OBJECT

public:
    explicit CallListView(QWidget *parent = nullptr);

    void setCallModel(CallListModel *model);
    CallListModel *callModel() const { return m_model; }

    // Column widths of DimColunas for the font size, twips turned into pixels, or the widths
    // the user left for that size (DuvCid.conf, "Janelas"). "Nome" also takes the spare width.
    void applyColumnWidths(const QString &fontSize);
    // The list part of start-up: widths, font, background and text colours.
    void applyAppearance(const LiveSettings &settings);
    // After a live call: the top row selected and focused.
    void selectNewest();

signals:
    // ListView1_ItemClick: the clicked row and its number (column "Telefone"). Sent once the
    // double-click interval has passed, or just before rowDoubleClicked: the editor it opens
    // must not be under the pointer when the second click of a double-click comes.
    void rowClicked(int row, const QString &number);
    // A double-click on a call, or Enter on the current row: its row and number, for the
    // caller card.
    void rowDoubleClicked(int row, const QString &number);
    // The context menu of a row: right click, the menu key or Shift+F10 (at the current row).
    void rowMenuRequested(int row, const QString &number, QPoint globalPos);

protected:
    // Home and End go to the first and last row, Left and Right scroll sideways.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The height of a row of one line of text in the view's font and style.
    void fitRowHeight();
    void emitRow(const QModelIndex &index);
    void holdClick(const QModelIndex &index);
    // The held click, if any, sent now.
    void releaseClick();
    void emitCard(const QModelIndex &index);
    void showSortState();
    void columnResizedByUser(int column, int width);
    // "Nome" as wide as its own width or the room the other columns leave, the larger.
    void fitNameColumn();
    // A live call marked with its station ("--- Matriz") widens the first column to show it.
    void fitStationMark(int row);
    void requestRowMenu(const QModelIndex &index, QPoint globalPos);

    CallListModel *m_model = nullptr;
    QString m_fontSize;
    int m_nameWidth = 0; // the width "Nome" has before taking the spare room
    bool m_settingWidths = false;
    QTimer m_clickHold;
    QPersistentModelIndex m_heldClick;
};
