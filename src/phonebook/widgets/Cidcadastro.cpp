#include "phonebook/widgets/Cidcadastro.h"

#include "common/FixedField.h"
#include "common/Prompter.h"
#include "common/widgets/WindowPlacement.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/StorableText.h"
#include "phonebook/exchange/ContactTransfer.h"
#include "phonebook/exchange/ExchangeMessages.h"
#include "phonebook/widgets/Funcoes.h"
#include "settings/LiveSettings.h"
#include "settings/UserLevel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

namespace Msg = PhoneBookMessages;
using F = PhoneRecord::Field;

struct BoxInfo {
    F field;
    const char *tooltip;
    const char *label;
};

// In tab order; the phone boxes share one label.
const BoxInfo Boxes[] = {
    {F::Nome, "Nome ou Razão Social", "Nome:"},
    {F::Contato, "Nome da pessoa", "Contato:"},
    {F::Endereco, "Endereço ", "Endereço:"},
    {F::Bairro, "Bairro", "Bairro:"},
    {F::Cidade, "Cidade", "Cidade:"},
    {F::Uf, "Estado ...", "UF :"},
    {F::Cepe, "CEP", "CEP:"},
    {F::Cnpj, "CNPJ ou CPF", "Cnpj/Cpf:"},
    {F::Iest, "Inscrição Estadual", "I.E.:"},
    {F::Divers, "Informações Diversas", "Diversos:"},
    {F::Homepage, "Home Page", "Web:"},
    {F::Mail1, "Primeiro Email", "Email 1:"},
    {F::Mail2, "Segundo Email", "Email 2:"},
};

bool isPhone(F f)
{
    return f >= F::LFone1 && f <= F::LFone6;
}

// The caption beside a field's box, as the user reads it on the card.
QString fieldCaption(F f)
{
    if (f == F::Obs)
        return Msg::NotesCaption;
    if (isPhone(f))
        return QStringLiteral("Fones:");
    for (const BoxInfo &info : Boxes)
        if (info.field == f)
            return QString::fromUtf8(info.label);
    return PhoneRecord::fieldName(f);
}

// Keeps only digits in what an edit (typing or pasting) put into a phone box; text that was
// already there (a restored record may hold a hyphen) is left alone.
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

// The text a phone box held after its last change, the base of the next edit's check.
const char AcceptedText[] = "acceptedText";

void setAcceptedText(QLineEdit *box, const QString &text)
{
    box->setText(text);
    box->setProperty(AcceptedText, box->text());
}

void acceptDigitsOnly(QLineEdit *box)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &) {
        keepTypedDigits(box, box->property(AcceptedText).toString());
        box->setProperty(AcceptedText, box->text());
    });
}

// Record text of the obs box: line breaks stored as CR LF.
QString obsToRecord(const QString &plain)
{
    QString text = plain;
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

// Bytes a character of the obs box takes in the record.
int recordBytes(QChar c)
{
    return c == u'\n' ? 2 : 1;
}

} // namespace

Cidcadastro::Cidcadastro(
    PhoneBook &book, LiveSettings &settings, Prompter &prompter, FileDialogState &dialogs, QWidget *parent)
    : QMainWindow(parent)
    , m_book(book)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_transfer(book, prompter, dialogs)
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
            connect(box, &QLineEdit::textChanged, this, &Cidcadastro::updateModified);
    connect(m_obs, &QPlainTextEdit::textChanged, this, &Cidcadastro::updateModified);
    resize(760, 600);
    m_book.store().open();
    ShowCurrentRecord();
}

void Cidcadastro::buildFields(QWidget *page)
{
    auto *grid = new QGridLayout;
    int row = 0;
    auto addBox = [&](F field, const QString &tooltip) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(PhoneRecord::fieldName(field));
        edit->setMaxLength(PhoneRecord::Widths[field]);
        edit->setToolTip(tooltip);
        edit->installEventFilter(this);
        m_boxes[field] = edit;
        return edit;
    };
    for (const BoxInfo &info : Boxes) {
        QLineEdit *edit = addBox(info.field, QString::fromUtf8(info.tooltip));
        auto *label = new QLabel(QString::fromUtf8(info.label), page);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1, 1, 6);
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("Fones:"), page), row, 0);
    for (int k = 0; k < 6; ++k) {
        const F field = F(F::LFone1 + k);
        QLineEdit *edit = addBox(field, QStringLiteral("Telefone %1").arg(k + 1));
        acceptDigitsOnly(edit);
        grid->addWidget(edit, row + k / 3, 1 + (k % 3) * 2, 1, 2);
    }
    row += 2;

    auto *obsFrame = new QGroupBox(QStringLiteral("Observações"), page);
    auto *obsLayout = new QVBoxLayout(obsFrame);
    m_obs = new QPlainTextEdit(obsFrame);
    m_obs->setObjectName(QStringLiteral("obs"));
    m_obs->setToolTip(QStringLiteral("Histórico"));
    m_obs->setTabChangesFocus(true);
    m_obs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_obs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_obs->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    obsLayout->addWidget(m_obs);
    connect(m_obs->document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        m_obsEditEnd = position + added;
        m_obsEditAdded = added;
    });
    connect(m_obs, &QPlainTextEdit::textChanged, this, &Cidcadastro::limitObs);

    // Navigation frame.
    auto *cadastro = new QGroupBox(QStringLiteral("Cadastro"), page);
    auto *nav = new QGridLayout(cadastro);
    m_anterior = new QPushButton(QStringLiteral("Anterior"), cadastro);
    m_anterior->setObjectName(QStringLiteral("Anterior"));
    m_anterior->setToolTip(QStringLiteral("Registro anterior"));
    m_proximo = new QPushButton(QStringLiteral("Próximo"), cadastro);
    m_proximo->setObjectName(QStringLiteral("Proximo"));
    m_proximo->setToolTip(QStringLiteral("Próximo registro"));
    m_displayReg1 = new QLabel(cadastro);
    m_displayReg1->setObjectName(QStringLiteral("DisplayReg1"));
    m_displayReg2 = new QLabel(cadastro);
    m_displayReg2->setObjectName(QStringLiteral("DisplayReg2"));
    nav->addWidget(new QLabel(QStringLiteral("Registro Atual"), cadastro), 0, 0);
    nav->addWidget(m_displayReg1, 0, 1);
    nav->addWidget(new QLabel(QStringLiteral("Total de registros"), cadastro), 1, 0);
    nav->addWidget(m_displayReg2, 1, 1);
    nav->addWidget(m_anterior, 2, 0);
    nav->addWidget(m_proximo, 2, 1);
    connect(m_anterior, &QPushButton::clicked, this, &Cidcadastro::Anterior_Click);
    connect(m_proximo, &QPushButton::clicked, this, &Cidcadastro::Proximo_Click);
    m_salvar = new QPushButton(Msg::SaveButton, cadastro);
    m_salvar->setObjectName(QStringLiteral("Salvar"));
    m_salvar->setToolTip(Msg::SaveTip);
    m_descartar = new QPushButton(Msg::DiscardButton, cadastro);
    m_descartar->setObjectName(QStringLiteral("Descartar"));
    m_descartar->setToolTip(Msg::DiscardTip);
    nav->addWidget(m_salvar, 3, 0);
    nav->addWidget(m_descartar, 3, 1);
    connect(m_salvar, &QPushButton::clicked, this, &Cidcadastro::Salvar_Click);
    connect(m_descartar, &QPushButton::clicked, this, &Cidcadastro::Descartar_Click);
    // Ctrl+S anywhere in the window, also while the (disabled) button has nothing to save.
    auto *save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, &Cidcadastro::Salvar_Click);

    // Search frame.
    auto *search = new QGroupBox(QStringLiteral("Dados Para pesquisa"), page);
    auto *sg = new QGridLayout(search);
    m_nomeSearch = new QLineEdit(search);
    m_nomeSearch->setObjectName(QStringLiteral("NomeSearch"));
    m_nomeSearch->setToolTip(QStringLiteral("Nome a ser Pesquisado"));
    m_nomeSearch->installEventFilter(this);
    m_foneSearch = new QLineEdit(search);
    m_foneSearch->setObjectName(QStringLiteral("FoneSearch"));
    m_foneSearch->setToolTip(QStringLiteral("Telefone a ser Pesquisado"));
    m_foneSearch->installEventFilter(this);
    acceptDigitsOnly(m_foneSearch);
    m_pesquisar = new QPushButton(QStringLiteral("Pesquisar"), search);
    m_pesquisar->setObjectName(QStringLiteral("Pesquisar"));
    m_pesquisar->setToolTip(QStringLiteral("Pesquisar Nome ou Telefone no Cadastro"));
    m_resultado = new QListWidget(search);
    m_resultado->setObjectName(QStringLiteral("Resultado"));
    m_resultado->setToolTip(QStringLiteral("Resultado da Pesquisa por Nome/Telefone"));
    m_resultado->setUniformItemSizes(true); // a filter of one letter may list the whole book
    sg->addWidget(new QLabel(QStringLiteral("Nome:"), search), 0, 0);
    sg->addWidget(m_nomeSearch, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Fone:"), search), 1, 0);
    sg->addWidget(m_foneSearch, 1, 1);
    sg->addWidget(m_pesquisar, 2, 0, 1, 2);
    sg->addWidget(m_resultado, 3, 0, 1, 2);
    connect(m_pesquisar, &QPushButton::clicked, this, &Cidcadastro::Pesquisar_Click);
    connect(m_resultado, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { Resultado_Click(m_resultado->row(item)); });
    connect(m_resultado, &QListWidget::itemActivated, this,
        [this](QListWidgetItem *item) { Resultado_Click(m_resultado->row(item)); });

    auto *side = new QVBoxLayout;
    side->addWidget(cadastro);
    side->addWidget(search, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(grid, 3);
    top->addLayout(side, 2);
    auto *outer = new QVBoxLayout(page);
    outer->addLayout(top);
    outer->addWidget(obsFrame, 1);

    // Tab order: the 20 boxes, then the search boxes.
    QWidget *previous = m_boxes[F::Nome];
    for (int f = F::Contato; f < F::Obs; ++f) {
        setTabOrder(previous, m_boxes[f]);
        previous = m_boxes[f];
    }
    setTabOrder(previous, m_obs);
    setTabOrder(m_obs, m_nomeSearch);
    setTabOrder(m_nomeSearch, m_foneSearch);
}

void Cidcadastro::buildMenus()
{
    QMenu *arquivo = menuBar()->addMenu(QStringLiteral("Arquivo da Agenda"));
    auto add = [this](QMenu *menu, const char *name, const QString &caption, auto slot) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(arquivo, "Ca_Ler", QStringLiteral("Ler backup"), [this] { m_transfer.restoreBackup(); });
    add(arquivo, "Ca_BKU", QStringLiteral("Salvar backup"), [this] { m_transfer.saveBackup(); });
    arquivo->addSeparator();
    add(arquivo, "LerImport", QStringLiteral("Importar "), [this] { m_transfer.importText(); });
    add(arquivo, "ExportCSV", QStringLiteral("Exportar"), [this] { m_transfer.exportText(); });
    // vCard and CSV, with the same helpers (busy cursor, window back to the front) as the others.
    const auto contacts = [this] {
        ContactTransfer t(m_book, m_prompter);
        t.showCurrentRecord = m_transfer.showCurrentRecord;
        t.raiseWindow = m_transfer.raiseWindow;
        t.busy = m_transfer.busy;
        return t;
    };
    add(arquivo, "ImportContacts", ExchangeMessages::ImportMenu, [contacts] { contacts().importContacts(); });
    add(arquivo, "ExportContacts", ExchangeMessages::ExportMenu, [contacts] { contacts().exportContacts(); });
    arquivo->addSeparator();
    add(arquivo, "Imprime1", QStringLiteral("Imprimir Agenda"), [this] { Imprime1_Click(); });

    QMenu *editar = menuBar()->addMenu(QStringLiteral("Editar"));
    add(editar, "Novo", QStringLiteral("Novo registro"), [this] { Novo_Click(); });
    add(editar, "ApagaR", QStringLiteral("Apagar registro"), [this] { ApagaR_Click(); });
    add(editar, "mnu_List", QStringLiteral("Listar todos registros"), [this] { mnu_List_Click(); });
    add(editar, "prt_ficha", QStringLiteral("Imprimir Ficha"), [this] { prt_ficha_Click(); });
}

bool Cidcadastro::refusedToJunior()
{
    if (!UserLevel::isJunior(m_settings))
        return false;
    m_prompter.warn(UserLevel::NoPermission);
    return true;
}

void Cidcadastro::setFieldText(F field, const QString &text)
{
    if (field == F::Obs) {
        QString plain = text;
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_obs->setPlainText(plain);
    } else if (isPhone(field)) {
        setAcceptedText(m_boxes[field], text);
    } else {
        m_boxes[field]->setText(text);
    }
}

PhoneRecord Cidcadastro::shownRecord() const
{
    PhoneRecord r;
    for (int f = 0; f < F::Obs; ++f)
        r.fields[f] = m_boxes[f]->text();
    r[F::Obs] = obsToRecord(m_obs->toPlainText());
    return r;
}

void Cidcadastro::ShowCurrentRecord()
{
    m_shownRecord = m_book.state.CurrentRecord;
    m_newContact = m_book.state.CurrentRecord > m_book.state.RecordCount;
    AuxCadastro(m_book.readRecord(m_book.state.CurrentRecord));
    m_displayReg1->setText(QString::number(m_book.state.CurrentRecord));
    m_displayReg2->setText(QString::number(m_book.state.RecordCount));
}

void Cidcadastro::AuxCadastro(const PhoneRecord &record)
{
    m_filling = true;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f) {
        setFieldText(F(f), record.fields[f]);
        if (f == F::LFone1 && m_book.state.PrefillPhone1 == 1) {
            setAcceptedText(m_boxes[F::LFone1], m_book.state.LookupNumber);
            m_boxes[F::Nome]->setFocus();
        }
    }
    m_filling = false;
    // A number put in by a call click is part of the card as opened, not an edit.
    markShownAsSaved();
}

// The change runs away from the window's thread (calls go on being listed and logged); the
// card says so and takes no input until it is over.
class Cidcadastro::StoreWork
{
public:
    StoreWork(Cidcadastro *editor, const QString &what)
        : m_editor(editor)
    {
        m_editor->m_storing = true;
        m_focus = QApplication::focusWidget();
        m_editor->statusBar()->showMessage(what);
        m_editor->centralWidget()->setEnabled(false);
        m_editor->menuBar()->setEnabled(false);
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~StoreWork()
    {
        QApplication::restoreOverrideCursor();
        m_editor->menuBar()->setEnabled(true);
        m_editor->centralWidget()->setEnabled(true);
        m_editor->statusBar()->clearMessage();
        m_editor->m_storing = false;
        // Disabled, the card lost the focus; the box that had it gets it back.
        if (m_focus)
            m_focus->setFocus();
    }
    StoreWork(const StoreWork &) = delete;
    StoreWork &operator=(const StoreWork &) = delete;

private:
    Cidcadastro *m_editor;
    QPointer<QWidget> m_focus;
};

bool Cidcadastro::SaveCurrentRecord()
{
    PhoneBookState &s = m_book.state;
    // Contacts added at other desks meanwhile come first: a new card never lands on one.
    if (m_newContact)
        s.CurrentRecord = s.RecordCount + 1;
    // Moves save the card without a word: what was typed being kept is said afterwards.
    const bool edited = hasUnsavedEdits();
    bool saved = false;
    {
        StoreWork work(this, Msg::Saving);
        saved = m_book.saveRecord(s.CurrentRecord, shownRecord());
    }
    if (saved) {
        m_shownRecord = s.CurrentRecord;
        m_newContact = false;
        if (edited)
            statusBar()->showMessage(Msg::Saved, SavedNoticeMs);
        return true;
    }
    reportStoreFailure(Msg::SaveFailed);
    return false;
}

void Cidcadastro::reportStoreFailure(const QString &format)
{
    using Failure = PhoneBookStore::Failure;
    switch (m_book.lastFailure()) {
    case Failure::ChangedElsewhere:
    case Failure::DeletedElsewhere:
        // "Cancelar" is what Enter and Esc give: the typing is never thrown away unasked.
        if (m_prompter.choose(m_book.errorString(), {Msg::ReloadButton, Msg::CancelButton}, 1, 1,
                Prompter::Icon::Exclamation)
            == 0)
            reloadShown();
        break;
    case Failure::Unreachable:
        m_prompter.warn(m_book.errorString()); // already says nothing was saved
        break;
    default:
        m_prompter.warn(format.arg(m_book.errorString()));
        break;
    }
}

void Cidcadastro::reloadShown()
{
    PhoneBookState &s = m_book.state;
    m_book.recount();
    if (s.CurrentRecord > s.RecordCount)
        s.CurrentRecord = s.RecordCount;
    ShowCurrentRecord();
}

void Cidcadastro::followStore()
{
    PhoneBookState &s = m_book.state;
    const bool typed = hasUnsavedEdits();
    if (m_listing) {
        // The listing's reload puts the record it was opened on back as the current one.
        const int current = s.CurrentRecord;
        m_listing->Report();
        s.CurrentRecord = current;
    }
    // The book moved the current record into its new count; the card on screen keeps its own
    // number, so a save of the typing finds out whether it still names the contact shown.
    if (m_newContact)
        s.CurrentRecord = s.RecordCount + 1;
    else if (typed)
        s.CurrentRecord = m_shownRecord;
    if (typed || m_newContact || !m_book.storeAvailable()) {
        m_displayReg1->setText(QString::number(s.CurrentRecord));
        m_displayReg2->setText(QString::number(s.RecordCount));
        return;
    }
    ShowCurrentRecord();
}

void Cidcadastro::storeReplaced()
{
    if (hasUnsavedEdits())
        m_newContact = true;
    followStore();
}

void Cidcadastro::CommitCurrentRecord()
{
    if (refusedToJunior())
        return;
    if (trimSpaces(m_boxes[F::Nome]->text()).isEmpty())
        return;
    if (SaveCurrentRecord())
        showStored();
    m_book.recount();
}

bool Cidcadastro::commitAsking(NameQuestion when)
{
    if (UserLevel::isJunior(m_settings)) {
        CommitCurrentRecord(); // the refusal, as always
        return true;
    }
    if (trimSpaces(m_boxes[F::Nome]->text()).isEmpty()) {
        const bool blank = shownAsStored() == PhoneRecord::fromBytes(PhoneRecord().toBytes());
        if (blank || (when == NameQuestion::WhenEdited && !hasUnsavedEdits()))
            return true; // nothing typed: nothing is lost, nothing is written
        const std::optional<QString> name = m_prompter.input(Msg::AskName);
        if (!name || trimSpaces(*name).isEmpty()) {
            m_boxes[F::Nome]->setFocus();
            return false;
        }
        m_boxes[F::Nome]->setText(trimSpaces(*name));
    }
    if (!acceptsUnstorableText())
        return false;
    const bool saved = SaveCurrentRecord();
    m_book.recount();
    if (saved)
        showStored();
    return saved;
}

bool Cidcadastro::acceptsUnstorableText()
{
    const QList<StorableText::Unstorable> found = StorableText::check(shownRecord());
    if (found.isEmpty())
        return true;
    QStringList lines;
    for (const StorableText::Unstorable &u : found)
        lines.append(Msg::UnstorableLine.arg(fieldCaption(u.field), u.characters.join(u' ')));
    // "Corrigir" is what Enter and Esc give: nothing typed turns into "?" unasked.
    if (m_prompter.choose(Msg::UnstorableQuestion.arg(lines.join(u'\n')),
            {Msg::SaveAnywayButton, Msg::CorrectButton}, 1, 1, Prompter::Icon::Exclamation)
        == 0)
        return true;
    // The cursor goes to the first character to correct.
    const F field = found.first().field;
    if (field == F::Obs) {
        const qsizetype at = StorableText::firstUnstorable(m_obs->toPlainText());
        QTextCursor cursor = m_obs->textCursor();
        cursor.setPosition(int(qMax<qsizetype>(at, 0)));
        m_obs->setTextCursor(cursor);
        m_obs->setFocus();
    } else {
        QLineEdit *box = m_boxes[field];
        const qsizetype at = StorableText::firstUnstorable(box->text());
        box->setFocus();
        if (at >= 0)
            box->setSelection(int(at), box->text().at(at).isHighSurrogate() ? 2 : 1);
    }
    return false;
}

void Cidcadastro::showStored()
{
    // Read back, so the card shows what every desk will see, not what was typed. A server out
    // of reach right after the save has nothing to read: the record as it was sent stands.
    const PhoneRecord stored = m_book.storeAvailable() ? m_book.readRecord(m_shownRecord) : shownAsStored();
    const PhoneRecord typed = shownRecord();
    m_filling = true;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f)
        if (typed.fields[f] != stored.fields[f])
            setFieldText(F(f), stored.fields[f]);
    m_filling = false;
    markShownAsSaved();
}

bool Cidcadastro::holdsUnstorableText() const
{
    return !StorableText::check(shownRecord()).isEmpty();
}

PhoneRecord Cidcadastro::shownAsStored() const
{
    // Through the record's bytes, so the boxes compare as they would be stored.
    return PhoneRecord::fromBytes(shownRecord().toBytes());
}

void Cidcadastro::markShownAsSaved()
{
    m_shown = shownAsStored();
    updateModified();
}

bool Cidcadastro::hasUnsavedEdits() const
{
    // Characters no store keeps were typed: the card always shows a contact as stored.
    return shownAsStored() != m_shown || holdsUnstorableText();
}

void Cidcadastro::updateModified()
{
    if (m_filling)
        return;
    const bool edited = hasUnsavedEdits();
    setWindowModified(edited);
    m_salvar->setEnabled(edited);
    m_descartar->setEnabled(edited);
}

bool Cidcadastro::showsUnsavedEdits() const
{
    if (!isVisible())
        return false;
    // A shared store takes a read as the version a save may replace: reading here would let
    // the save overwrite another desk's change. Its notices keep the shown contact current.
    if (m_book.store().filePath().isEmpty())
        return hasUnsavedEdits();
    return holdsUnstorableText() || shownAsStored() != m_book.readRecord(m_book.state.CurrentRecord);
}

bool Cidcadastro::commitShownEdits()
{
    return !showsUnsavedEdits() || commitAsking();
}

void Cidcadastro::Anterior_Click()
{
    if (refusedToJunior())
        return;
    if (!commitAsking())
        return;
    PhoneBookState &s = m_book.state;
    s.CurrentRecord = s.CurrentRecord != 1 ? s.CurrentRecord - 1 : s.RecordCount;
    ShowCurrentRecord();
    m_boxes[F::Nome]->setFocus();
}

void Cidcadastro::Proximo_Click()
{
    if (refusedToJunior())
        return;
    if (!commitAsking())
        return;
    PhoneBookState &s = m_book.state;
    s.CurrentRecord = s.CurrentRecord < s.RecordCount ? s.CurrentRecord + 1 : 1;
    ShowCurrentRecord();
    m_boxes[F::Nome]->setFocus();
}

void Cidcadastro::Novo_Click()
{
    if (refusedToJunior())
        return;
    // Edits on the card shown are saved as a move to another contact saves them, not dropped.
    if (hasUnsavedEdits() && !commitAsking())
        return;
    PhoneBookState &s = m_book.state;
    s.CurrentRecord = s.RecordCount + 1;
    m_shownRecord = s.CurrentRecord;
    m_newContact = true;
    m_displayReg1->setText(QString::number(s.CurrentRecord));
    m_displayReg2->setText(QString::number(s.RecordCount));
    m_filling = true;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f)
        setFieldText(F(f), QString());
    m_filling = false;
    markShownAsSaved();
    m_boxes[F::Nome]->setFocus();
}

void Cidcadastro::ApagaR_Click()
{
    if (refusedToJunior())
        return;
    const int record = m_book.state.CurrentRecord;
    const QString name = m_book.readRecord(record)[F::Nome];
    const QString question = Msg::DeleteQuestionNamed.arg(name.isEmpty() ? Msg::NoName : name).arg(record);
    // "Não" is the default: Enter alone never deletes a contact.
    if (m_prompter.choose(question, {Msg::Yes, Msg::No}, 1, 1) != 0) {
        m_boxes[F::Nome]->setFocus();
        return;
    }
    bool deleted = false;
    {
        StoreWork work(this, Msg::Deleting);
        deleted = m_book.deleteRecord(m_book.state.CurrentRecord);
    }
    if (!deleted) {
        reportStoreFailure(Msg::DeleteFailed);
        m_boxes[F::Nome]->setFocus();
        return; // the card stays as it is unless the reload was chosen
    }
    ShowCurrentRecord();
    m_boxes[F::Nome]->setFocus();
}

void Cidcadastro::Salvar_Click()
{
    if (refusedToJunior())
        return;
    if (!commitAsking(NameQuestion::Always))
        return;
    // The counters show a new contact counted.
    m_displayReg1->setText(QString::number(m_book.state.CurrentRecord));
    m_displayReg2->setText(QString::number(m_book.state.RecordCount));
}

void Cidcadastro::Descartar_Click()
{
    m_filling = true;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f)
        setFieldText(F(f), m_shown.fields[f]);
    m_filling = false;
    updateModified();
    m_boxes[F::Nome]->setFocus();
}

void Cidcadastro::Pesquisar_Click()
{
    if (refusedToJunior())
        return;
    m_filterTimer.stop();
    m_nomeSearch->setFocus();
    m_resultado->clear();
    m_resultRecords.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PhoneSearch::Result result = m_book.Pesquisar(m_nomeSearch->text(), m_foneSearch->text());
    QApplication::restoreOverrideCursor();
    showResults(result);
    if (!result.found())
        m_prompter.info(Msg::NothingFound);
    m_nomeSearch->setFocus();
}

void Cidcadastro::filterResults()
{
    m_filterTimer.stop();
    if (UserLevel::isJunior(m_settings))
        return; // "Pesquisar" tells them why; a box at every key would not
    showResults(
        m_book.Pesquisar(m_nomeSearch->text(), m_foneSearch->text(), PhoneSearch::EmptyBox::FindsNothing));
}

void Cidcadastro::showResults(const PhoneSearch::Result &result)
{
    m_resultado->clear();
    m_resultado->addItems(result.lines);
    m_resultRecords = result.records;
}

void Cidcadastro::Resultado_Click(int line)
{
    if (line < 0 || line >= m_resultRecords.size())
        return;
    if (!commitShownEdits())
        return;
    m_book.state.CurrentRecord = m_resultRecords[line];
    ShowCurrentRecord();
}

void Cidcadastro::mnu_List_Click()
{
    m_book.state.ListReturnRecord = m_book.state.CurrentRecord;
    m_book.store().close();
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
    if (refusedToJunior())
        return;
    if (!commitShownEdits())
        return;
    emit printPhoneBookRequested();
}

void Cidcadastro::prt_ficha_Click()
{
    if (!refusedToJunior())
        emit printCardRequested();
}

void Cidcadastro::Cadastro_Click()
{
    if (refusedToJunior())
        return;
    ShowCurrentRecord();
    show();
    raise();
    activateWindow();
}

void Cidcadastro::openRecord(int record)
{
    if (!commitShownEdits()) {
        raise();
        return;
    }
    show();
    raise();
    m_book.state.CurrentRecord = record;
    ShowCurrentRecord();
}

void Cidcadastro::ListView1_ItemClick(const QString &number)
{
    if (!commitShownEdits()) {
        raise();
        return;
    }
    PhoneBookState &s = m_book.state;
    s.LookupNumber = number;
    m_book.PhoneProcura();
    if (s.LookupName == u"-") {
        s.PrefillPhone1 = 1;
        show();
        raise();
        s.CurrentRecord = s.ScanRecord;
        ShowCurrentRecord();
        s.PrefillPhone1 = 0;
    } else {
        openRecord(s.ScanRecord);
    }
}

void Cidcadastro::newContactWithNumber(const QString &number)
{
    commitShownEdits();
    PhoneBookState &s = m_book.state;
    s.LookupNumber = number;
    s.PrefillPhone1 = 1;
    show();
    raise();
    activateWindow();
    s.CurrentRecord = s.RecordCount + 1;
    ShowCurrentRecord();
    s.PrefillPhone1 = 0;
}

void Cidcadastro::limitObs()
{
    // The field holds 500 bytes, a line break taking two. What the last edit typed or pasted
    // is cut to what still fits; the rest of the notes stays as it was. The excess is counted
    // down character by character, so a huge paste is cut in one pass.
    QString text = m_obs->toPlainText();
    qsizetype excess = obsToRecord(text).size() - PhoneRecord::Widths[F::Obs];
    if (excess <= 0)
        return;
    const int end = qBound(0, m_obsEditEnd, int(text.size()));
    const int start = qMax(0, end - m_obsEditAdded);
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
        m_obs->setPlainText(text);
        m_obs->moveCursor(QTextCursor::End);
        return;
    }
    QTextCursor cursor(m_obs->document());
    cursor.setPosition(end - cut);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    m_obsEditAdded = 0;
    cursor.removeSelectedText();
    m_obs->setTextCursor(cursor);
}

bool Cidcadastro::isDigitsOnlyBox(const QObject *watched) const
{
    if (watched == m_foneSearch)
        return true;
    for (int f = F::LFone1; f <= F::LFone6; ++f)
        if (watched == m_boxes[f])
            return true;
    return false;
}

bool Cidcadastro::swallowsKey(const QKeyEvent &key)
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

bool Cidcadastro::confirmClose()
{
    if (UserLevel::isJunior(m_settings) || !hasUnsavedEdits()) {
        CommitCurrentRecord(); // as the window always closed: the refusal, or the contact saved
        return true;
    }
    const int answer = m_prompter.choose(Msg::UnsavedQuestion,
        {Msg::SaveButton, Msg::DiscardButton, Msg::CancelButton}, 0, 2, Prompter::Icon::Exclamation);
    switch (answer) {
    case 0:
        return commitAsking(NameQuestion::Always);
    case 1:
        Descartar_Click();
        return true;
    default:
        return false;
    }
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
    m_book.releaseSearch();
    // Saves already have it rebuilt; this covers a phone.dat changed behind the window.
    m_book.indexUpdater().rebuild();
    // The window opens again with an empty search: old results could point at other contacts
    // once the book changes.
    m_nomeSearch->clear();
    m_foneSearch->clear();
    m_foneSearch->setProperty(AcceptedText, QString());
    m_resultado->clear();
    m_resultRecords.clear();
    event->accept();
}

bool Cidcadastro::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (isDigitsOnlyBox(watched) && swallowsKey(*key))
        return true; // before the box edits: a selection typed over stays as it was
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
