#include "common/widgets/DialogPrompter.h"

#include "common/ProgramTitle.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

// A question may name a contact or a number: its text is shown as written, never as markup.
void plainText(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
}

QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Exclamation:
        return QMessageBox::Warning;
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

DialogPrompter::DialogPrompter(QWidget *parent)
    : m_parent(parent)
{
}

QWidget *DialogPrompter::raisingWindow() const
{
    // The box belongs to the window the user is working in (the editor's messages over the
    // editor); the main window only when none of the program's windows is active.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    return m_parent;
}

void DialogPrompter::message(const QString &text, Icon icon)
{
    QMessageBox box(boxIcon(icon), ProgramTitle, text, QMessageBox::Ok, raisingWindow());
    plainText(box);
    box.exec();
}

void DialogPrompter::notify(const QString &text, Icon icon)
{
    m_notices.removeIf([](const QPointer<QMessageBox> &box) { return box.isNull() || !box->isVisible(); });
    for (const QPointer<QMessageBox> &shown : std::as_const(m_notices)) {
        if (shown->text() == text) {
            shown->raise();
            return;
        }
    }
    auto *box = new QMessageBox(boxIcon(icon), ProgramTitle, text, QMessageBox::Ok, m_parent);
    plainText(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->open();
    m_notices.append(box);
}

bool DialogPrompter::askOkCancel(const QString &text, Icon icon)
{
    QMessageBox box(
        boxIcon(icon), ProgramTitle, text, QMessageBox::Ok | QMessageBox::Cancel, raisingWindow());
    plainText(box);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

bool DialogPrompter::askYesNo(const QString &text, Icon icon)
{
    QMessageBox box(boxIcon(icon), ProgramTitle, text, QMessageBox::Yes | QMessageBox::No, raisingWindow());
    plainText(box);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int DialogPrompter::choose(
    const QString &text, const QStringList &buttons, int defaultButton, int escapeButton, Icon icon)
{
    QMessageBox box(boxIcon(icon), ProgramTitle, text, QMessageBox::NoButton, m_parent);
    plainText(box);
    QList<QPushButton *> added;
    for (const QString &caption : buttons)
        added.append(box.addButton(caption, QMessageBox::ActionRole));
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(added[defaultButton]);
    if (escapeButton >= 0 && escapeButton < added.size())
        box.setEscapeButton(added[escapeButton]);
    box.exec();
    const int chosen = int(added.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
    return chosen >= 0 ? chosen : escapeButton;
}

std::optional<QString> DialogPrompter::input(const QString &prompt, const QString &initial)
{
    bool ok = false;
    const QString text
        = QInputDialog::getText(raisingWindow(), ProgramTitle, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString DialogPrompter::openFile(const QString &title, const QString &dir, const QString &filter)
{
    // The filter's caption already names its pattern; shown once, not twice.
    return QFileDialog::getOpenFileName(
        raisingWindow(), title, dir, filter, nullptr, QFileDialog::HideNameFilterDetails);
}

QString DialogPrompter::saveFile(const QString &title, const QString &dir, const QString &filter)
{
    // The caller asks its own overwrite question with the program's wording.
    return QFileDialog::getSaveFileName(raisingWindow(), title, dir, filter, nullptr,
        QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
}

QString DialogPrompter::chooseFolder(const QString &title, const QString &dir)
{
    return QFileDialog::getExistingDirectory(raisingWindow(), title, dir);
}

bool DialogPrompter::choosePrinter(QPrinter &printer)
{
    QPrintDialog dialog(&printer, raisingWindow());
    dialog.setWindowTitle(ProgramTitle);
    return dialog.exec() == QDialog::Accepted;
}

void DialogPrompter::beep()
{
    QApplication::beep();
}
