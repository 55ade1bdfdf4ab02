#pragma once

#include "callbacks/CallbackListModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class CallbackBoard;
class ConcludeCallbackDialog;
class NewMessageDialog;
class QLabel;
class QPushButton;
class QTableView;

// "Retornos": the office's callback list as this desk shows it (open callbacks oldest first,
// then the unread messages for this desk or all), buttons that act on the selected row, and the
// station's answer to this desk's last request. Enter takes the selected callback.
class RetornosWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit RetornosWindow(CallbackBoard &board, QWidget *parent = nullptr);

    // How numbers are shown (the desk's number display), read at each refresh.
    void setNumberFormat(std::function<QString(const QString &)> format);

    QTableView *view() const { return m_view; }
    const CallbackListModel &model() const { return m_model; }
    QLabel *notice() const { return m_notice; }
    // The selected item's id, empty when none.
    QString selectedId() const;
    void select(const QString &itemId);

    // The buttons' actions on the selected row.
    void takeSelected();
    // Opens "Concluir retorno" (non-modal; its "Concluir" sends the request).
    ConcludeCallbackDialog *concludeSelected();
    void giveBackSelected();
    void markSelectedRead();
    NewMessageDialog *newMessage();
    // A request of this desk sent from elsewhere (a call marked from the call list or a caller
    // card): its answer shows here like those of the buttons. An empty id: it could not be sent,
    // and requestFailed already said why.
    void followRequest(const QString &requestId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void followSelection();

    CallbackBoard &m_board;
    CallbackListModel m_model;
    QTableView *m_view = nullptr;
    QPushButton *m_take = nullptr;
    QPushButton *m_conclude = nullptr;
    QPushButton *m_giveBack = nullptr;
    QPushButton *m_markRead = nullptr;
    QPushButton *m_newMessage = nullptr;
    QLabel *m_notice = nullptr;
    QString m_lastRequest;
    QPointer<ConcludeCallbackDialog> m_concludeDialog;
    QPointer<NewMessageDialog> m_messageDialog;
};
