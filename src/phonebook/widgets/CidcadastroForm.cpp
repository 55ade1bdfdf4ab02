// The editor window's form: the boxes with their labels and tooltips in tab order, the
// "Cadastro" and search frames, and the menus, each wired to its handler.
#include "phonebook/widgets/Cidcadastro.h"

#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/exchange/ContactTransfer.h"
#include "phonebook/exchange/ExchangeMessages.h"
#include "phonebook/widgets/CardBoxes.h"
#include "phonebook/widgets/Funcoes.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

namespace Msg = PhoneBookMessages;
using F = PhoneRecord::Field;

// The tooltips of the boxes before the phones, in tab order (which is field order).
const char *const Tooltips[] = {"Nome ou Razão Social", "Nome da pessoa", "Endereço ", "Bairro", "Cidade",
    "Estado ...", "CEP", "CNPJ ou CPF", "Inscrição Estadual", "Informações Diversas", "Home Page",
    "Primeiro Email", "Segundo Email"};

} // namespace

// Builds the card and the search area on page, filling m_boxes by field and setting the other
// widget pointers. The constructor connects m_nomeSearch, m_foneSearch, m_boxes and m_obs right
// after this returns, so it must run before those connects.
void Cidcadastro::buildFields(QWidget *page)
{
    auto *grid = new QGridLayout;
    int row = 0;
    // Each box is named after its field and cut to that field's width in the record, and it is
    // kept in m_boxes under its field so that shownRecord() and eventFilter() can walk the boxes
    // by index.
    auto addBox = [&](F field, const QString &tooltip) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(PhoneRecord::fieldName(field));
        edit->setMaxLength(PhoneRecord::Widths[field]);
        edit->setToolTip(tooltip);
        // Enter in the box reaches Cidcadastro::eventFilter, which moves the focus to the next box
        // instead of letting the key through.
        edit->installEventFilter(this);
        m_boxes[field] = edit;
        return edit;
    };
    // Tooltips is read at the field's own value, so it must keep one entry per field before
    // LFone1, in field order.
    for (int f = F::Nome; f < F::LFone1; ++f) {
        QLineEdit *edit = addBox(F(f), QString::fromUtf8(Tooltips[f]));
        auto *label = new QLabel(Msg::fieldCaption(F(f)), page);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        // The box spans columns 1 to 6, the same width the three pairs of phone columns take
        // below.
        grid->addWidget(edit, row, 1, 1, 6);
        ++row;
    }
    // One caption stands for all six phone boxes; none of them gets a buddy label.
    grid->addWidget(new QLabel(Msg::fieldCaption(F::LFone1), page), row, 0);
    // Phones go three to a row, two columns each: k=4 gives row+1 and column 1+1*2=3. So six
    // phones take two rows, and that is why row grows by 2 after the loop.
    for (int k = 0; k < 6; ++k) {
        const F field = F(F::LFone1 + k);
        QLineEdit *edit = addBox(field, QStringLiteral("Telefone %1").arg(k + 1));
        CardBoxes::acceptDigitsOnly(edit);
        grid->addWidget(edit, row + k / 3, 1 + (k % 3) * 2, 1, 2);
    }
    row += 2;

    auto *obsFrame = new QGroupBox(QStringLiteral("Observações"), page);
    auto *obsLayout = new QVBoxLayout(obsFrame);
    // The notes get no event filter, so Enter types a line break here instead of moving on as it
    // does in the line edits.
    m_obs = new QPlainTextEdit(obsFrame);
    m_obs->setObjectName(QStringLiteral("obs"));
    m_obs->setToolTip(QStringLiteral("Histórico"));
    // Tab leaves the notes instead of typing a tab character, which keeps the tab chain set at the
    // end of this method.
    m_obs->setTabChangesFocus(true);
    m_obs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_obs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_obs->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    obsLayout->addWidget(m_obs);
    // The cap counts bytes, a line break taking two, so it is done by limitNotes rather than by a
    // max length like the line edits have.
    CardBoxes::limitNotes(m_obs);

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
    // Previous and next go straight to the session, which decides what happens to unsaved edits on
    // the card.
    connect(m_anterior, &QPushButton::clicked, this, &Cidcadastro::Anterior_Click);
    connect(m_proximo, &QPushButton::clicked, this, &Cidcadastro::Proximo_Click);
    // Whether Salvar and Descartar are enabled is left to showModified(), which the session calls
    // as the card changes.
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
    // Enter in either search box runs Pesquisar_Click through eventFilter; typing alone only
    // starts the constructor's filter timer.
    m_nomeSearch->installEventFilter(this);
    m_foneSearch = new QLineEdit(search);
    m_foneSearch->setObjectName(QStringLiteral("FoneSearch"));
    m_foneSearch->setToolTip(QStringLiteral("Telefone a ser Pesquisado"));
    m_foneSearch->installEventFilter(this);
    // Only digits enter the phone search. closeEvent empties it with setAcceptedText so it gets
    // the same base as a phone box.
    CardBoxes::acceptDigitsOnly(m_foneSearch);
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
    // Both a click and an activation open the result. The row number is what the session maps back
    // to a record.
    connect(m_resultado, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { Resultado_Click(m_resultado->row(item)); });
    connect(m_resultado, &QListWidget::itemActivated, this,
        [this](QListWidgetItem *item) { Resultado_Click(m_resultado->row(item)); });

    // The fields take three parts of the width and the side frames two, and the notes below take
    // any spare height.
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
    // The chain runs from Nome through every line edit up to Obs in field order, then to the
    // notes, then to the two search boxes.
    for (int f = F::Contato; f < F::Obs; ++f) {
        setTabOrder(previous, m_boxes[f]);
        previous = m_boxes[f];
    }
    setTabOrder(previous, m_obs);
    setTabOrder(m_obs, m_nomeSearch);
    setTabOrder(m_nomeSearch, m_foneSearch);
}

// Each action gets an object name so it can be found by name, and each runs a lambda on this
// window.
void Cidcadastro::buildMenus()
{
    QMenu *arquivo = menuBar()->addMenu(QStringLiteral("Arquivo da Agenda"));
    // The slot is taken as auto so that any lambda fits; the action is also returned to the
    // caller.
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
    // contacts is captured by value, so each menu lambda carries its own copy of the builder.
    add(arquivo, "ImportContacts", ExchangeMessages::ImportMenu, [contacts] { contacts().importContacts(); });
    add(arquivo, "ExportContacts", ExchangeMessages::ExportMenu, [contacts] { contacts().exportContacts(); });
    arquivo->addSeparator();
    // Goes through Imprime1_Click, which checks the level and commits the shown contact before
    // asking for the printout.
    add(arquivo, "Imprime1", QStringLiteral("Imprimir Agenda"), [this] { Imprime1_Click(); });

    QMenu *editar = menuBar()->addMenu(QStringLiteral("Editar"));
    add(editar, "Novo", QStringLiteral("Novo registro"), [this] { Novo_Click(); });
    add(editar, "ApagaR", QStringLiteral("Apagar registro"), [this] { ApagaR_Click(); });
    // Opening the listing first lets the session leave the card, and a listing that is already
    // open is read again rather than opened twice.
    add(editar, "mnu_List", QStringLiteral("Listar todos registros"), [this] { mnu_List_Click(); });
    add(editar, "prt_ficha", QStringLiteral("Imprimir Ficha"), [this] { prt_ficha_Click(); });
}
