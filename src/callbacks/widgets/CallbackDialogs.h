#pragma once

#include "callbacks/CallbackItem.h"

#include <QDialog>
#include <QPair>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Marcar para retornar": the call it is about and an optional note for whoever calls back.
class MarkCallbackDialog final : public QDialog
{
    Q_OBJECT
public:
    // callText: how the call reads ("Chamada de (11) 3333-4444 (Fulano), 05/12 14:07").
    explicit MarkCallbackDialog(const QString &callText, QWidget *parent = nullptr);

    QString note() const;
    QLineEdit *noteField() const { return m_note; }
    QPushButton *markButton() const { return m_mark; }

private:
    QLineEdit *m_note = nullptr;
    QPushButton *m_mark = nullptr;
};

// "Concluir retorno": how the callback ended, and a note (required when the note is the result).
class ConcludeCallbackDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit ConcludeCallbackDialog(QWidget *parent = nullptr);

    CallbackItem::Result result() const;
    void setResult(CallbackItem::Result result);
    QString note() const;
    QLineEdit *noteField() const { return m_note; }
    QPushButton *concludeButton() const { return m_conclude; }

private:
    void follow();

    QButtonGroup *m_results = nullptr;
    QLineEdit *m_note = nullptr;
    QPushButton *m_conclude = nullptr;
};

// "Novo recado": to every desk or one of those seen, and the text.
class NewMessageDialog final : public QDialog
{
    Q_OBJECT
public:
    // desks: client id and name of each desk seen; shown by name after "Todas as mesas".
    explicit NewMessageDialog(const QList<QPair<QString, QString>> &desks, QWidget *parent = nullptr);

    // Empty for every desk.
    QString to() const;
    QString toName() const;
    QString text() const;
    QComboBox *toField() const { return m_to; }
    QLineEdit *textField() const { return m_text; }
    QPushButton *sendButton() const { return m_send; }

private:
    QComboBox *m_to = nullptr;
    QLineEdit *m_text = nullptr;
    QPushButton *m_send = nullptr;
};
