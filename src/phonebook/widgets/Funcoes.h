#pragma once

#include <QWidget>

class PhoneBook;
class PhoneListModel;
class QTableView;
struct LiveSettings;

// The listing of every contact (window "Funcoes"): one row per record, the 20 fields as
// columns, sorting by header click; a row click opens its contact in the editor, found
// again through its first phone in the index.
class Funcoes final : public QWidget
{
    Q_OBJECT

public:
    Funcoes(PhoneBook &book, LiveSettings &settings, QWidget *parent = nullptr);

    // Fills the list from phone.dat as it is now.
    void Report();
    // The row click: looks "Tel 1" up and asks for its contact when the index knows it.
    void ListView1_ItemClick(int row);
    void ListView1_ColumnClick(int column);

    QTableView *ListView1() const { return m_view; }
    PhoneListModel *model() const { return m_model; }

signals:
    // The editor shows this record (it is the lookup's ScanRecord).
    void contactChosen(int record);

private:
    PhoneBook &m_book;
    LiveSettings &m_settings;
    PhoneListModel *m_model;
    QTableView *m_view;
    int m_clickedRow = -1;
};
