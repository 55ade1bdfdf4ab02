#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

// What the editor card's boxes take as typed or pasted: the phone boxes only digits, the notes
// only what fits their field.
namespace CardBoxes {

// Typed characters other than digits are dropped before the box edits (a selection typed over
// stays), and a paste keeps only its digits; Enter, shortcuts and control keys pass. Text that
// was already there (a restored record may hold a hyphen) is left alone.
void acceptDigitsOnly(QLineEdit *box);
// Puts text into such a box as it is, the base of the next edit's check.
void setAcceptedText(QLineEdit *box, const QString &text);

// The notes field holds 500 bytes, a line break taking two: what an edit typed or pasted is cut
// to what still fits, where it was put; a whole text set at once keeps its beginning.
void limitNotes(QPlainTextEdit *notes);
// The notes as the record stores them (line breaks as CR LF), and back.
QString notesToRecord(const QString &plain);
QString notesFromRecord(const QString &text);

// Focus to the box with the first character no store keeps selected (the cursor before it in
// the notes).
void selectFirstUnstorable(QLineEdit *box);
void selectFirstUnstorable(QPlainTextEdit *notes);

} // namespace CardBoxes
