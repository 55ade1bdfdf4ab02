#pragma once

#include "notify/CallerCardInfo.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// The caller card: who the number is (the contact's fields and notes), its last calls, and
// buttons to edit the contact (or register the unknown number), open its web page and copy it.
class CallerCard final : public QWidget
{
    Q_OBJECT

public:
    explicit CallerCard(QWidget *parent = nullptr);

    // Fills the card and brings it up.
    void show(const CallerCardInfo &info);
    // Fills the card where it is (the history came in after it was opened).
    void fill(const CallerCardInfo &info);
    const CallerCardInfo &info() const { return m_info; }

signals:
    // Edit the contact, or register the number when it is unknown.
    void editRequested(const QString &number);
    void pageRequested(const CallerCardInfo &info);
    void markCallbackRequested(const QString &number);

protected:
    // Esc closes the card, as it closes a dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void copyNumber();

    CallerCardInfo m_info;
    CallHistoryModel m_calls;
    QLabel *m_title = nullptr;
    QLabel *m_details = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_noCalls = nullptr;
    QWidget *m_callbacksBox = nullptr;
    QLabel *m_callbacks = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_page = nullptr;
    QPushButton *m_copy = nullptr;
    QLabel *m_copied = nullptr;
};
