// The input rules of the editor card's boxes: digits-only phone boxes and the notes' width.
#include "phonebook/widgets/CardBoxes.h"

#include "phonebook/PhoneRecord.h"
#include "phonebook/StorableText.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The text a phone box held after its last change, the base of the next edit's check.
const char AcceptedText[] = "acceptedText";

// Keeps only digits in what an edit (typing or pasting) put into a phone box.
void keepTypedDigits(QLineEdit *box, const QString &before)
{
    const QString after = box->text();
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
        && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    QString digits;
    for (QChar c : inserted)
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (digits == inserted)
        return;
    box->setText(after.left(prefix) + digits + after.right(suffix));
    box->setCursorPosition(int(prefix + digits.size()));
}

bool swallowsKey(const QKeyEvent &key)
{
    // Shortcuts (copy, paste, undo) and keys without text pass; any typed character but a
    // digit is dropped. Pasted text is filtered after the edit.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    if (text.isEmpty() || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return false;
    for (QChar c : text)
        if (c < u' ' || c == QChar(0x7F))
            return false; // backspace, tab, escape, delete
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return true;
    return false;
}

// Drops the keys before the box sees them.
class DigitKeys final : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && swallowsKey(*static_cast<QKeyEvent *>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Bytes a character of the notes takes in the record.
int recordBytes(QChar c)
{
    return c == u'\n' ? 2 : 1;
}

// Where the last edit of the notes put its text: an edit past the field's width is cut there,
// not at the end of the notes.
class NotesLimit final : public QObject
{
public:
    explicit NotesLimit(QPlainTextEdit *notes)
        : QObject(notes)
        , m_notes(notes)
    {
        connect(
            notes->document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
                m_editEnd = position + added;
                m_editAdded = added;
            });
        connect(notes, &QPlainTextEdit::textChanged, this, &NotesLimit::limit);
    }

private:
    void limit()
    {
        // The excess is counted down character by character, so a huge paste is cut in one pass.
        QString text = m_notes->toPlainText();
        qsizetype excess = CardBoxes::notesToRecord(text).size() - PhoneRecord::Widths[PhoneRecord::Obs];
        if (excess <= 0)
            return;
        const int end = qBound(0, m_editEnd, int(text.size()));
        const int start = qMax(0, end - m_editAdded);
        int cut = 0;
        while (end - cut > start && excess > 0) {
            excess -= recordBytes(text[end - cut - 1]);
            ++cut;
        }
        if (excess > 0) {
            // Not from typing (a whole text set at once): keep its beginning.
            text.remove(end - cut, cut);
            qsizetype keep = text.size();
            while (excess > 0)
                excess -= recordBytes(text[--keep]);
            text.truncate(keep);
            m_notes->setPlainText(text);
            m_notes->moveCursor(QTextCursor::End);
            return;
        }
        QTextCursor cursor(m_notes->document());
        cursor.setPosition(end - cut);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        m_editAdded = 0;
        cursor.removeSelectedText();
        m_notes->setTextCursor(cursor);
    }

    QPlainTextEdit *m_notes;
    int m_editEnd = 0;
    int m_editAdded = 0;
};

} // namespace

namespace CardBoxes {

void acceptDigitsOnly(QLineEdit *box)
{
    box->installEventFilter(new DigitKeys(box));
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &) {
        keepTypedDigits(box, box->property(AcceptedText).toString());
        box->setProperty(AcceptedText, box->text());
    });
}

void setAcceptedText(QLineEdit *box, const QString &text)
{
    box->setText(text);
    box->setProperty(AcceptedText, box->text());
}

void limitNotes(QPlainTextEdit *notes)
{
    new NotesLimit(notes);
}

QString notesToRecord(const QString &plain)
{
    QString text = plain;
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

QString notesFromRecord(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain;
}

void selectFirstUnstorable(QLineEdit *box)
{
    const qsizetype at = StorableText::firstUnstorable(box->text());
    box->setFocus();
    if (at >= 0)
        box->setSelection(int(at), box->text().at(at).isHighSurrogate() ? 2 : 1);
}

void selectFirstUnstorable(QPlainTextEdit *notes)
{
    const qsizetype at = StorableText::firstUnstorable(notes->toPlainText());
    QTextCursor cursor = notes->textCursor();
    cursor.setPosition(int(qMax<qsizetype>(at, 0)));
    notes->setTextCursor(cursor);
    notes->setFocus();
}

} // namespace CardBoxes
