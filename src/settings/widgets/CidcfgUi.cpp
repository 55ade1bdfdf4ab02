// The settings window's controls and their layout, apart from what they do.
#include "settings/widgets/CidcfgUi.h"
#include "common/widgets/ScrollingPage.h"

#include "settings/ConfigFile.h"
#include "settings/FontStyles.h"
#include "settings/GetCor.h"
#include "settings/widgets/Senha.h"
#include "settings/widgets/SettingsMessages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace SettingsLists;

// Creates every control with the window, a group box or the frames page as parent, so Qt deletes
// them with the window; until it runs, each CidcfgUi pointer is null. The group boxes are built
// first, then placed in one grid, then chained for Tab.
void CidcfgUi::setupUi(QWidget *window, const QStringList &fontFamilies)
{
    // Help box.
    Frame7 = new QGroupBox(QStringLiteral("Observações"), window);
    Frame7->setObjectName(QStringLiteral("Frame7"));
    ObsCFG = new QPlainTextEdit(Frame7);
    ObsCFG->setObjectName(QStringLiteral("ObsCFG"));
    // Read-only: the user can select and copy but not type; the text comes from the code.
    ObsCFG->setReadOnly(true);
    ObsCFG->setToolTip(QStringLiteral("Histórico"));
    ObsCFG->setMinimumHeight(110);
    (new QVBoxLayout(Frame7))->addWidget(ObsCFG);

    // Web page.
    fraConnection = new QGroupBox(QStringLiteral("Acessar um endereço da internet"), window);
    fraConnection->setObjectName(QStringLiteral("fraConnection"));
    SiteBox = new QLineEdit(fraConnection);
    SiteBox->setObjectName(QStringLiteral("SiteBox"));
    // Text longer than 500 characters, typed or pasted, is cut at 500.
    SiteBox->setMaxLength(500);
    SiteBox->setToolTip(QStringLiteral("Histórico"));
    // Entry order is the list index: 0 is "Nao", 1 to 3 are "Sim1" to "Sim3", and 4 is the
    // template mode, so an entry added before it shifts the template index.
    CbURL = makeList(fraConnection, "CbURL",
        {QStringLiteral("Nao"), QStringLiteral("Sim1"), QStringLiteral("Sim2"), QStringLiteral("Sim3"),
            SettingsMessages::TemplateMode},
        QStringLiteral("Tamanho da fonte"));
    Limpar = new QPushButton(QStringLiteral("Limpar"), fraConnection);
    Limpar->setObjectName(QStringLiteral("Limpar"));
    Limpar->setToolTip(QStringLiteral("Salvar as Configurações"));
    auto *urlLabel = new QLabel(QStringLiteral("Ativar URL"), fraConnection);
    urlLabel->setBuddy(CbURL);
    auto *webLayout = new QGridLayout(fraConnection);
    webLayout->addWidget(SiteBox, 0, 0, 1, 4);
    webLayout->addWidget(urlLabel, 1, 0);
    webLayout->addWidget(CbURL, 1, 1);
    // Column 2 takes all spare width, so in row 1 the label and list stay at the left and Limpar
    // is pushed to the right edge in column 3.
    webLayout->setColumnStretch(2, 1);
    webLayout->addWidget(Limpar, 1, 3);
    TemplateBox = new QLineEdit(fraConnection);
    TemplateBox->setObjectName(QStringLiteral("TemplateBox"));
    TemplateBox->setToolTip(SettingsMessages::TemplateTip);
    auto *templateLabel = new QLabel(SettingsMessages::TemplateLabel, fraConnection);
    templateLabel->setBuddy(TemplateBox);
    webLayout->addWidget(templateLabel, 2, 0);
    // The template field starts under the list in column 1 and spans to the right edge.
    webLayout->addWidget(TemplateBox, 2, 1, 1, 3);

    // Colours and fonts.
    QuadroCores = new QGroupBox(QStringLiteral("Fontes e Cores "), window);
    QuadroCores->setObjectName(QStringLiteral("QuadroCores"));
    cboTipo = makeList(QuadroCores, "cboTipo", FontStyles::names(), QStringLiteral("Tipo de fonte"));
    cboSize = makeList(QuadroCores, "cboSize", ConfigFile::fontSizes(), QStringLiteral("Tamanho da fonte"));
    cboFont = makeList(QuadroCores, "cboFont", fontFamilies, QStringLiteral("Fonte das letras"));
    cboFont->setMaximumWidth(260);
    cboCor2 = makeList(QuadroCores, "cboCor2", {}, QStringLiteral("Cor tela principal"));
    cboCor1 = makeList(QuadroCores, "cboCor1", {}, QStringLiteral("Cor tela principal"));
    const QPalette system = window->palette();
    // Both colour lists get the same names in the same order, so an index means the same colour in
    // either; each icon is the swatch for that name, drawn with the window's palette, which is
    // taken once before the loop.
    for (const QString &name : ColorNumber::names()) {
        cboCor1->addItem(swatch(name, system), name);
        cboCor2->addItem(swatch(name, system), name);
    }
    Display1 = new QLabel(SettingsMessages::Preview, QuadroCores);
    Display1->setObjectName(QStringLiteral("Display1"));
    Display1->setAlignment(Qt::AlignCenter);
    Display1->setMinimumHeight(56);
    Display1->setFrameShape(QFrame::StyledPanel);
    auto *colours = new QFormLayout;
    // cboCor1 is the background (Fundo) and cboCor2 the letters (Letras), although both carry the
    // same tooltip.
    colours->addRow(QStringLiteral("Fundo"), cboCor1);
    colours->addRow(QStringLiteral("Letras"), cboCor2);
    colours->addRow(QStringLiteral("Fonte"), cboFont);
    colours->addRow(QStringLiteral("Dim"), cboSize);
    colours->addRow(QStringLiteral("Tipo"), cboTipo);
    auto *coloursLayout = new QVBoxLayout(QuadroCores);
    coloursLayout->addLayout(colours);
    coloursLayout->addWidget(Display1);

    // Port, level, lines, block time.
    Frame5 = new QGroupBox(QStringLiteral("Diversos"), window);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    cboPort = makeList(Frame5, "cboPort", {}, QStringLiteral("Porta Serial"));
    cboSpeed = makeList(Frame5, "cboSpeed", {}, QStringLiteral("Speed"));
    cboParity = makeList(Frame5, "cboParity", {}, QStringLiteral("Paridade"));
    cboDataBits = makeList(Frame5, "cboDataBits", {}, QStringLiteral("Bits"));
    cboStopBits = makeList(Frame5, "cboStopBits", {}, QStringLiteral("Stop Bits"));
    // The four line-setting lists are built with no entries and hidden, so the form shows only the
    // port list; they are also left out of the Tab chain.
    for (QComboBox *hidden : {cboSpeed, cboParity, cboDataBits, cboStopBits})
        hidden->setVisible(false);
    portPath = new QLabel(Frame5);
    portPath->setObjectName(QStringLiteral("portPath"));
    portDevice = new QPushButton(QStringLiteral("Dispositivo..."), Frame5);
    portDevice->setObjectName(QStringLiteral("portDevice"));
    portDevice->setToolTip(QStringLiteral("Escolher o dispositivo serial deste computador para a porta"));
    CbUser = makeList(
        Frame5, "CbUser", {QStringLiteral("Master"), QStringLiteral("Senior"), QStringLiteral("Junior")}, {});
    CbLinhas = makeList(Frame5, "CbLinhas", numbered(1, 40, 2), {});
    CbGRV3 = makeList(Frame5, "CbGRV3", numbered(0, 9, 1), {});
    // The port list has stretch 1 and takes the row's spare width; the device button keeps its own
    // size.
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(cboPort, 1);
    portRow->addWidget(portDevice);
    auto *various = new QFormLayout(Frame5);
    various->addRow(QStringLiteral("Porta"), portRow);
    // An empty label puts the port path under the port list, in the field column.
    various->addRow(QString(), portPath);
    various->addRow(QStringLiteral("Usuário"), CbUser);
    various->addRow(QStringLiteral("Linhas"), CbLinhas);
    various->addRow(QStringLiteral("ACB"), CbGRV3);

    // Password change.
    TelaCFG4 = new QGroupBox(QStringLiteral("Senha"), window);
    TelaCFG4->setObjectName(QStringLiteral("TelaCFG4"));
    Senha1a = new QLineEdit(TelaCFG4);
    Senha1a->setObjectName(QStringLiteral("Senha1a"));
    Senha1b = new QLineEdit(TelaCFG4);
    Senha1b->setObjectName(QStringLiteral("Senha1b"));
    makePasswordField(*Senha1a);
    makePasswordField(*Senha1b);
    SenhaOK1 = new QPushButton(QStringLiteral("Aceitar"), TelaCFG4);
    SenhaOK1->setObjectName(QStringLiteral("SenhaOK1"));
    SenhaOK1->setToolTip(QStringLiteral("Salvar as Configurações"));
    auto *password = new QFormLayout(TelaCFG4);
    password->addRow(QStringLiteral("Entre"), Senha1a);
    password->addRow(QStringLiteral("Reentre"), Senha1b);
    password->addRow(QString(), SenhaOK1);

    // Save and Cancel are not put in the frames grid; they go in the buttons row given to
    // ScrollingPage::build.
    cmdOK = new QPushButton(QStringLiteral("Salvar"), window);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Salvar as Configurações"));
    cmdCancel = new QPushButton(QStringLiteral("Cancelar"), window);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Cancelar"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    // The frames scroll on a screen lower than the window; "Salvar" and "Cancelar" stay below
    // them, always on screen.
    auto *frames = new QWidget;
    frames->setObjectName(QStringLiteral("frames"));
    auto *grid = new QGridLayout(frames);
    grid->setContentsMargins(0, 0, 0, 0);
    // Grid: the web frame fills row 0 across both columns; the colour frame spans rows 1 and 2 on
    // the left, beside the port frame in row 1 and the password frame in row 2; the help box fills
    // row 3.
    grid->addWidget(fraConnection, 0, 0, 1, 2);
    grid->addWidget(QuadroCores, 1, 0, 2, 1);
    grid->addWidget(Frame5, 1, 1);
    grid->addWidget(TelaCFG4, 2, 1);
    grid->addWidget(Frame7, 3, 0, 1, 2);
    ScrollingPage::build(window, frames, buttons);
    // Starting size only; the layouts still set the minimum.
    window->resize(760, 620);

    // Tab follows the screen from top to bottom, left column before right.
    QWidget *const order[]
        = {SiteBox, CbURL, Limpar, TemplateBox, cboCor1, cboCor2, cboFont, cboSize, cboTipo, cboPort,
            portDevice, CbUser, CbLinhas, CbGRV3, Senha1a, Senha1b, SenhaOK1, ObsCFG, cmdOK, cmdCancel};
    // Each step links one control to the next: i = 1 links SiteBox to CbURL, and i = 19, the last
    // of the 20 entries, links cmdOK to cmdCancel; starting at 1 keeps order[i - 1] in range. A
    // control left out of the array keeps Qt's default place in the chain.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
