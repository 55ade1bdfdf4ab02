// The phone-book window: shows the card for ContactEditorSession and forwards the clicks to it,
// and runs what is the window's own (search boxes, listing, Esc and the close).
#include "phonebook/widgets/Cidcadastro.h"

#include "common/Prompter.h"
#include "common/widgets/WindowPlacement.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/widgets/CardBoxes.h"
#include "phonebook/widgets/Funcoes.h"
#include "settings/LiveSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>

namespace {

namespace Msg = PhoneBookMessages;
using F = PhoneRecord::Field;

bool isPhone(F f)
{
    return f >= F::LFone1 && f <= F::LFone6;
}

} // namespace

Cidcadastro::Cidcadastro(
    PhoneBook &book, LiveSettings &settings, Prompter &prompter, FileDialogState &dialogs, QWidget *parent)
    : QMainWindow(parent)
    , m_book(book)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_transfer(book, prompter, dialogs)
    , m_session(book, settings, prompter, *this)
{
    setObjectName(QStringLiteral("Cidcadastro"));
    setWindowTitle(Msg::WindowTitle);
    auto *page = new QWidget;
    buildFields(page);
    // On a screen lower than the editor the fields scroll; the menus stay on top.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(scroll);
    buildMenus();
    // Where a save or delete under way is shown.
    statusBar()->setSizeGripEnabled(false);
    m_transfer.showCurrentRecord = [this] { ShowCurrentRecord(); };
    m_transfer.busy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    m_transfer.raiseWindow = [this] {
        if (isVisible()) {
            raise();
            activateWindow();
        }
    };
    // The search follows the typing a moment after the last key, not at every key of a word.
    m_filterTimer.setSingleShot(true);
    m_filterTimer.setInterval(150);
    connect(&m_filterTimer, &QTimer::timeout, this, &Cidcadastro::filterResults);
    connect(m_nomeSearch, &QLineEdit::textEdited, &m_filterTimer, qOverload<>(&QTimer::start));
    connect(m_foneSearch, &QLineEdit::textEdited, &m_filterTimer, qOverload<>(&QTimer::start));
    for (QLineEdit *box : m_boxes)
        if (box) // the notes are no line edit
            connect(box, &QLineEdit::textChanged, this, [this] { m_session.cardEdited(); });
    connect(m_obs, &QPlainTextEdit::textChanged, this, [this] { m_session.cardEdited(); });
    resize(760, 600);
    m_book.store().open();
    ShowCurrentRecord();
}

void Cidcadastro::setFieldText(F field, const QString &text)
{
    if (field == F::Obs) {
        m_obs->setPlainText(CardBoxes::notesFromRecord(text));
    } else if (isPhone(field)) {
        CardBoxes::setAcceptedText(m_boxes[field], text);
    } else {
        m_boxes[field]->setText(text);
    }
}

PhoneRecord Cidcadastro::shownRecord() const
{
    PhoneRecord r;
    for (int f = 0; f < F::Obs; ++f)
        r.fields[f] = m_boxes[f]->text();
    r[F::Obs] = CardBoxes::notesToRecord(m_obs->toPlainText());
    return r;
}

void Cidcadastro::showCounters(int current, int count)
{
    m_displayReg1->setText(QString::number(current));
    m_displayReg2->setText(QString::number(count));
}

void Cidcadastro::showModified(bool edited)
{
    setWindowModified(edited);
    m_salvar->setEnabled(edited);
    m_descartar->setEnabled(edited);
}

void Cidcadastro::focusName()
{
    m_boxes[F::Nome]->setFocus();
}

void Cidcadastro::selectUnstorable(F field)
{
    if (field == F::Obs)
        CardBoxes::selectFirstUnstorable(m_obs);
    else
        CardBoxes::selectFirstUnstorable(m_boxes[field]);
}

// The change runs away from the window's thread (calls go on being listed and logged); the
// card says so and takes no input until it is over.
void Cidcadastro::storingStarted(const QString &what)
{
    m_storing = true;
    m_focusBeforeStoring = QApplication::focusWidget();
    statusBar()->showMessage(what);
    centralWidget()->setEnabled(false);
    menuBar()->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void Cidcadastro::storingEnded()
{
    QApplication::restoreOverrideCursor();
    menuBar()->setEnabled(true);
    centralWidget()->setEnabled(true);
    statusBar()->clearMessage();
    m_storing = false;
    // Disabled, the card lost the focus; the box that had it gets it back.
    if (m_focusBeforeStoring)
        m_focusBeforeStoring->setFocus();
}

void Cidcadastro::showNotice(const QString &text)
{
    statusBar()->showMessage(text, SavedNoticeMs);
}

void Cidcadastro::presentCard(bool activate)
{
    show();
    raise();
    if (activate)
        activateWindow();
}

void Cidcadastro::reloadListing()
{
    if (!m_listing)
        return;
    // The listing's reload puts the record it was opened on back as the current one.
    const int current = m_book.state.CurrentRecord;
    m_listing->Report();
    m_book.state.CurrentRecord = current;
}

void Cidcadastro::Pesquisar_Click()
{
    if (m_session.refusedToJunior())
        return;
    m_filterTimer.stop();
    m_nomeSearch->setFocus();
    showResults({});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList lines = m_session.search(m_nomeSearch->text(), m_foneSearch->text());
    QApplication::restoreOverrideCursor();
    showResults(lines);
    if (lines.isEmpty())
        m_prompter.info(Msg::NothingFound);
    m_nomeSearch->setFocus();
}

void Cidcadastro::filterResults()
{
    m_filterTimer.stop();
    if (const auto lines = m_session.searchWhileTyping(m_nomeSearch->text(), m_foneSearch->text()))
        showResults(*lines);
}

void Cidcadastro::showResults(const QStringList &lines)
{
    m_resultado->clear();
    m_resultado->addItems(lines);
}

void Cidcadastro::mnu_List_Click()
{
    m_session.leaveForListing();
    // One listing at a time; opening it again reloads it from the file.
    if (m_listing) {
        m_listing->Report();
    } else {
        m_listing = new Funcoes(m_book, m_settings, this);
        m_listing->setAttribute(Qt::WA_DeleteOnClose);
        WindowPlacement::attach(m_listing, this, QStringLiteral("Listagem"));
        connect(m_listing, &Funcoes::contactChosen, this, &Cidcadastro::openRecord);
    }
    m_listing->show();
    m_listing->raise();
}

void Cidcadastro::Imprime1_Click()
{
    if (!m_session.refusedToJunior() && m_session.commitShownEdits())
        emit printPhoneBookRequested();
}

void Cidcadastro::prt_ficha_Click()
{
    if (!m_session.refusedToJunior())
        emit printCardRequested();
}

void Cidcadastro::Cadastro_Click()
{
    if (m_session.open())
        presentCard(true);
}

void Cidcadastro::requestClose()
{
    if (!confirmClose())
        return;
    m_closeConfirmed = true;
    close();
    m_closeConfirmed = false;
}

void Cidcadastro::keyPressEvent(QKeyEvent *event)
{
    // Esc from any box that does not use it itself.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        requestClose();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void Cidcadastro::closeEvent(QCloseEvent *event)
{
    // The window's own close button asks about unsaved edits, as Esc does. A close by the
    // program (the main window ending) saves what can be saved without a question: nobody
    // may be there to answer it.
    if (!m_closeConfirmed) {
        if (event->spontaneous()) {
            if (!confirmClose()) {
                event->ignore();
                return;
            }
        } else {
            CommitCurrentRecord();
        }
    }
    m_filterTimer.stop();
    m_session.closed();
    // The window opens again with an empty search: old results could point at other contacts
    // once the book changes.
    m_nomeSearch->clear();
    CardBoxes::setAcceptedText(m_foneSearch, QString());
    m_resultado->clear();
    event->accept();
}

bool Cidcadastro::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QMainWindow::eventFilter(watched, event);
    if (watched == m_nomeSearch || watched == m_foneSearch) {
        Pesquisar_Click();
        return true;
    }
    for (int f = 0; f < F::Obs; ++f) {
        if (watched != m_boxes[f])
            continue;
        // Enter moves on through the boxes; homepage keeps the focus, mail1 goes on, and
        // the last phone returns to the name.
        if (f == F::Homepage)
            return true;
        const int next = f == F::LFone6 ? int(F::Nome) : f + 1;
        m_boxes[next]->setFocus();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
