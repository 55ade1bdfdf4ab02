/*
 * Shows every kind of box over the window that raised it and brings that window back once the box
 * is answered. A focus-window listener whose context is m_tracking feeds windowActivated, which
 * keeps a most-recent-first list of the program's windows. That list ignores popups, tooltips,
 * notices and any activation while a box is open. Each modal box is wrapped in a BoxScope: its
 * constructor picks the owner through raisingWindow and counts the box, and its destructor
 * uncounts it and calls bringBack. bringBack raises the owner and marks it as returning for
 * ReturningMs, so the window manager's own choice of focus is ignored. notify stays outside this
 * path: its boxes are non-modal, belong to the parent and are tracked in m_notices.
 */
#include "common/widgets/DialogPrompter.h"

#include "common/ProgramTitle.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWindow>

namespace {

// A question may name a contact or a number: its text is shown as written, never as markup.
void plainText(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
}

// None, and any value the switch does not list, falls through to NoIcon.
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

// How long a window a box was answered over takes the next box before the window manager has
// made it active again; past that the manager refused, and the active window counts.
constexpr int ReturningMs = 1500;

// The owner is chosen once, when the scope is built and before the box exists, so raisingWindow
// sees the window that asked and not the box. It is held as a QPointer, so a window closed while
// the box is open becomes null and bringBack skips it.
class DialogPrompter::BoxScope
{
public:
    explicit BoxScope(DialogPrompter &prompter)
        : m_prompter(prompter)
        , m_owner(prompter.raisingWindow())
    {
        // The count stays above zero for the box's whole life, so windowActivated drops the focus
        // moves the box itself causes.
        ++m_prompter.m_boxesShown;
    }
    ~BoxScope()
    {
        // The count goes down before bringBack, so the later activation of the owner is not
        // dropped as one of a box's own.
        --m_prompter.m_boxesShown;
        m_prompter.bringBack(m_owner);
    }
    BoxScope(const BoxScope &) = delete;
    BoxScope &operator=(const BoxScope &) = delete;

    QWidget *owner() const { return m_owner; }

private:
    DialogPrompter &m_prompter;
    QPointer<QWidget> m_owner;
};

DialogPrompter::DialogPrompter(QWidget *parent)
    : m_parent(parent)
    , m_tracking(std::make_unique<QObject>())
{
    // Without a QGuiApplication no window is tracked, and raisingWindow falls back on the modal,
    // active and parent windows only.
    if (qGuiApp)
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, m_tracking.get(),
            [this](QWindow *window) { windowActivated(window); });
}

DialogPrompter::~DialogPrompter() = default;

void DialogPrompter::windowActivated(QWindow *window)
{
    if (!window || m_boxesShown > 0)
        return; // focus left the program, or went to a box of ours
    QWidget *activated = nullptr;
    // Maps the focused QWindow back to its top-level widget; a window that is none of the
    // program's top-level widgets leaves activated null and is ignored.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window) {
            activated = top;
            break;
        }
    // Popups, tooltips and notices never become raising windows, so a context menu or a device
    // notice cannot take a box meant for the window under it.
    if (!activated || activated->windowType() == Qt::Popup || activated->windowType() == Qt::ToolTip
        || isNotice(activated))
        return;
    if (QWidget *returning = returningWindow()) {
        // Whatever the window manager focused when the box went away does not count.
        if (activated != returning)
            return;
    }
    // Any activation that gets this far ends the returning period.
    m_returning = nullptr;
    // Dropping destroyed windows and this window before prepending keeps each window once, most
    // recent first, with at most 16 entries.
    m_recent.removeIf([activated](const QPointer<QWidget> &w) { return w.isNull() || w == activated; });
    m_recent.prepend(activated);
    if (m_recent.size() > 16)
        m_recent.removeLast();
}

void DialogPrompter::bringBack(QWidget *owner)
{
    // The box's own window in front again and taking the keys, not the one the window manager
    // picks when the box goes (often the main window, which every window belongs to).
    if (!owner || !owner->isVisible())
        return;
    owner->raise();
    owner->activateWindow();
    // Starts the period in which windowActivated accepts only this window and raisingWindow
    // prefers it.
    m_returning = owner;
    m_returningSince.start();
}

bool DialogPrompter::isNotice(const QWidget *window) const
{
    // A closed notice's pointer is null and never matches a live window.
    for (const QPointer<QMessageBox> &shown : m_notices)
        if (shown.data() == window)
            return true;
    return false;
}

QWidget *DialogPrompter::returningWindow() const
{
    // The returning window counts only while it is visible and less than ReturningMs has passed
    // since bringBack; at 1600 ms the active window decides again.
    if (m_returning && m_returning->isVisible() && m_returningSince.elapsed() < ReturningMs)
        return m_returning;
    return nullptr;
}

QWidget *DialogPrompter::raisingWindow() const
{
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    if (QWidget *returning = returningWindow())
        return returning;
    if (QWidget *active = QApplication::activeWindow(); active && active->isVisible() && !isNotice(active))
        return active;
    for (const QPointer<QWidget> &recent : m_recent)
        if (recent && recent->isVisible())
            return recent;
    return m_parent;
}

void DialogPrompter::message(const QString &text, Icon icon)
{
    BoxScope scope(*this);
    // The box is declared after the scope and so destroyed first: bringBack runs once the box is
    // gone.
    QMessageBox box(boxIcon(icon), ProgramTitle, text, QMessageBox::Ok, scope.owner());
    plainText(box);
    box.exec();
}

void DialogPrompter::notify(const QString &text, Icon icon)
{
    // Closed or hidden notices are pruned first, so a text whose box was closed can be shown
    // again.
    m_notices.removeIf([](const QPointer<QMessageBox> &box) { return box.isNull() || !box->isVisible(); });
    for (const QPointer<QMessageBox> &shown : std::as_const(m_notices)) {
        if (shown->text() == text) {
            shown->raise();
            return;
        }
    }
    // A notice belongs to the parent, not to the raising window, and WA_DeleteOnClose deletes it
    // on close, which turns its entry in m_notices null.
    auto *box = new QMessageBox(boxIcon(icon), ProgramTitle, text, QMessageBox::Ok, m_parent);
    plainText(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // open() returns at once instead of running a nested loop the way exec() does.
    box->open();
    m_notices.append(box);
}

bool DialogPrompter::askOkCancel(const QString &text, Icon icon)
{
    BoxScope scope(*this);
    QMessageBox box(boxIcon(icon), ProgramTitle, text, QMessageBox::Ok | QMessageBox::Cancel, scope.owner());
    plainText(box);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

bool DialogPrompter::askYesNo(const QString &text, Icon icon)
{
    BoxScope scope(*this);
    QMessageBox box(boxIcon(icon), ProgramTitle, text, QMessageBox::Yes | QMessageBox::No, scope.owner());
    plainText(box);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    // Escape and closing the box answer No; no default button is set here.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int DialogPrompter::choose(
    const QString &text, const QStringList &buttons, int defaultButton, int escapeButton, Icon icon)
{
    BoxScope scope(*this);
    QMessageBox box(boxIcon(icon), ProgramTitle, text, QMessageBox::NoButton, scope.owner());
    plainText(box);
    QList<QPushButton *> added;
    for (const QString &caption : buttons)
        added.append(box.addButton(caption, QMessageBox::ActionRole));
    // An index outside the buttons, such as -1, leaves that role unset.
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(added[defaultButton]);
    if (escapeButton >= 0 && escapeButton < added.size())
        box.setEscapeButton(added[escapeButton]);
    box.exec();
    // A close that clicked none of the added buttons gives -1 here, and then escapeButton is
    // returned as given, even when it is -1.
    const int chosen = int(added.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
    return chosen >= 0 ? chosen : escapeButton;
}

std::optional<QString> DialogPrompter::input(const QString &prompt, const QString &initial)
{
    bool ok = false;
    BoxScope scope(*this);
    const QString text
        = QInputDialog::getText(scope.owner(), ProgramTitle, prompt, QLineEdit::Normal, initial, &ok);
    // A cancelled box gives nullopt; an accepted empty text gives an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

QString DialogPrompter::openFile(const QString &title, const QString &dir, const QString &filter)
{
    // The filter's caption already names its pattern; shown once, not twice.
    BoxScope scope(*this);
    return QFileDialog::getOpenFileName(
        scope.owner(), title, dir, filter, nullptr, QFileDialog::HideNameFilterDetails);
}

QString DialogPrompter::saveFile(const QString &title, const QString &dir, const QString &filter)
{
    // The caller asks its own overwrite question with the program's wording.
    BoxScope scope(*this);
    return QFileDialog::getSaveFileName(scope.owner(), title, dir, filter, nullptr,
        QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
}

QString DialogPrompter::chooseFolder(const QString &title, const QString &dir)
{
    BoxScope scope(*this);
    return QFileDialog::getExistingDirectory(scope.owner(), title, dir);
}

bool DialogPrompter::choosePrinter(QPrinter &printer)
{
    BoxScope scope(*this);
    // The dialog writes the chosen printer and options into printer; only Accepted returns true.
    QPrintDialog dialog(&printer, scope.owner());
    dialog.setWindowTitle(ProgramTitle);
    return dialog.exec() == QDialog::Accepted;
}

void DialogPrompter::beep()
{
    QApplication::beep();
}
