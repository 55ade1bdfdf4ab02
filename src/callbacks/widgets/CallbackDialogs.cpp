/*
 * Builds three small dialogs that gather input for the callback board: marking a call for callback
 * with an optional note, concluding a callback with a result and a note, and writing a message to
 * all desks or one desk. Each dialog stacks its fields in a vertical layout and ends with an
 * accept/cancel box from addButtons, keeping the accept button so it can be enabled or disabled.
 * The conclude and message dialogs re-check their accept button whenever a choice or the text
 * changes. Callers read the values through the accessors after the dialog is accepted, and every
 * text they return is trimmed.
 */
#include "callbacks/widgets/CallbackDialogs.h"

#include "callbacks/CallbackRequest.h"
#include "callbacks/CallbackWindowMessages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Msg = CallbackWindowMessages;

namespace {

// Notes and messages: the station refuses more than this, so the field takes no more.
QLineEdit *noteEdit(const QString &accessibleName, const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(accessibleName);
    edit->setMaxLength(CallbackRequest::MaxNote);
    edit->setMinimumWidth(360);
    return edit;
}

// The accept button is made the default, so Enter in the line edit accepts the dialog; the box's
// accepted and rejected signals close it through QDialog's own accept and reject.
QPushButton *addButtons(QDialog *dialog, QVBoxLayout *layout, const QString &acceptText)
{
    auto *box = new QDialogButtonBox(dialog);
    QPushButton *accept = box->addButton(acceptText, QDialogButtonBox::AcceptRole);
    accept->setDefault(true);
    box->addButton(Msg::Cancel, QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(box);
    return accept;
}

} // namespace

MarkCallbackDialog::MarkCallbackDialog(const QString &callText, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MarcarRetorno"));
    setWindowTitle(Msg::MarkTitle);
    auto *layout = new QVBoxLayout(this);
    auto *call = new QLabel(callText, this);
    call->setObjectName(QStringLiteral("chamada"));
    call->setTextFormat(Qt::PlainText); // the caller's name is the caller's text
    layout->addWidget(call);
    auto *noteLabel = new QLabel(Msg::OptionalNoteName + u':', this);
    m_note = noteEdit(Msg::OptionalNoteName, QStringLiteral("anotacao"), this);
    // The buddy links the label to the field, so a shortcut on the label moves focus into the
    // field.
    noteLabel->setBuddy(m_note);
    layout->addWidget(noteLabel);
    layout->addWidget(m_note);
    m_mark = addButtons(this, layout, Msg::MarkButton);
}

QString MarkCallbackDialog::note() const
{
    // Trimmed, so a note made only of spaces reads as empty.
    return m_note->text().trimmed();
}

ConcludeCallbackDialog::ConcludeCallbackDialog(QWidget *parent)
    : QDialog(parent)
    , m_results(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("ConcluirRetorno"));
    setWindowTitle(Msg::ConcludeTitle);
    auto *layout = new QVBoxLayout(this);
    using R = CallbackItem::Result;
    // Each radio's id in the group is its Result value as an int, which lets result() cast
    // checkedId straight back; the list order is the order on screen.
    for (R r : {R::Spoke, R::NoAnswer, R::WrongNumber, R::Note}) {
        auto *radio = new QRadioButton(CallbackItem::resultText(r), this);
        m_results->addButton(radio, int(r));
        layout->addWidget(radio);
    }
    // One radio starts checked and the group is exclusive by default, so checkedId is never -1
    // after construction.
    m_results->button(int(R::Spoke))->setChecked(true);
    auto *noteLabel = new QLabel(Msg::NoteName + u':', this);
    m_note = noteEdit(Msg::NoteName, QStringLiteral("anotacao"), this);
    noteLabel->setBuddy(m_note);
    layout->addWidget(noteLabel);
    layout->addWidget(m_note);
    m_conclude = addButtons(this, layout, Msg::ConcludeButton);
    // follow runs when the result changes and when the note is edited, and once now so the button
    // starts right; with Spoke checked it starts enabled.
    connect(m_results, &QButtonGroup::idToggled, this, &ConcludeCallbackDialog::follow);
    connect(m_note, &QLineEdit::textChanged, this, &ConcludeCallbackDialog::follow);
    follow();
}

CallbackItem::Result ConcludeCallbackDialog::result() const
{
    return CallbackItem::Result(m_results->checkedId());
}

void ConcludeCallbackDialog::setResult(CallbackItem::Result result)
{
    // A result that has no radio in the group leaves the current choice as it is.
    if (QAbstractButton *b = m_results->button(int(result)))
        b->setChecked(true);
}

QString ConcludeCallbackDialog::note() const
{
    return m_note->text().trimmed();
}

void ConcludeCallbackDialog::follow()
{
    // A note as the result says nothing without its text; the station would refuse it.
    m_conclude->setEnabled(result() != CallbackItem::Result::Note || !note().isEmpty());
}

NewMessageDialog::NewMessageDialog(const QList<QPair<QString, QString>> &desks, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NovoRecado"));
    setWindowTitle(Msg::MessageTitle);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_to = new QComboBox(this);
    m_to->setObjectName(QStringLiteral("para"));
    m_to->setAccessibleName(Msg::MessageTo);
    // The first entry's data is an empty id, so to() returns empty for "every desk"; each desk
    // after it stores its client id as data and shows its name.
    m_to->addItem(Msg::AllDesks, QString());
    for (const auto &[id, name] : desks)
        m_to->addItem(name, id);
    form->addRow(Msg::MessageTo, m_to);
    m_text = noteEdit(Msg::MessageName, QStringLiteral("recado"), this);
    form->addRow(Msg::MessageName + u':', m_text);
    layout->addLayout(form);
    m_send = addButtons(this, layout, Msg::SendButton);
    // Send stays disabled until the trimmed text is non-empty; "   " keeps it off.
    m_send->setEnabled(false);
    connect(m_text, &QLineEdit::textChanged, this, [this] { m_send->setEnabled(!text().isEmpty()); });
}

QString NewMessageDialog::to() const
{
    return m_to->currentData().toString();
}

QString NewMessageDialog::toName() const
{
    // Empty for every desk rather than the text of the first entry, so only a named desk gives a
    // name.
    return to().isEmpty() ? QString() : m_to->currentText();
}

QString NewMessageDialog::text() const
{
    return m_text->text().trimmed();
}
