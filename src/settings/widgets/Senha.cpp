/*
 * Builds the password window and checks what is typed against PasswordRules for the settings in
 * force. OK, the default button and the entry's return key all lead to cmdOK_Click, while Cancel
 * and Escape lead to cmdCancel_Click. Each handler closes the window, which then deletes itself.
 * The caller should call VerSenha after construction to set the prompt, and should connect
 * accepted to open the settings.
 */
#include "settings/widgets/Senha.h"

#include "common/Prompter.h"
#include "settings/PasswordRules.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

void makePasswordField(QLineEdit &field)
{
    field.setMaxLength(PasswordRules::MaxLength);
    field.setEchoMode(QLineEdit::Password);
    // Qt's style-sheet property takes a character code, and 42 is '*'.
    field.setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    field.setAttribute(Qt::WA_InputMethodEnabled, false);
}

Senha::Senha(const LiveSettings &settings, Prompter &prompter, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_settings(settings)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("Senha"));
    // Each close() in the click handlers ends the object, so pointers to it held elsewhere are
    // invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("DuvCid"));

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("TelaCFG3"));
    prisenha = new QLabel(PasswordRules::Messages::Prompt, frame);
    prisenha->setObjectName(QStringLiteral("prisenha"));
    DspSenha = new QLineEdit(frame);
    DspSenha->setObjectName(QStringLiteral("DspSenha"));
    DspSenha->setToolTip(QStringLiteral("Senha de acesso"));
    makePasswordField(*DspSenha);
    prisenha->setBuddy(DspSenha);
    cmdOK = new QPushButton(QStringLiteral("OK"), frame);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancelar"), frame);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *inner = new QVBoxLayout(frame);
    inner->addWidget(prisenha);
    inner->addWidget(DspSenha);
    inner->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    resize(300, 140);

    connect(cmdOK, &QPushButton::clicked, this, &Senha::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &Senha::cmdCancel_Click);
    connect(DspSenha, &QLineEdit::returnPressed, this, &Senha::cmdOK_Click);
    // textEdited fires only on the user's edits, not on clear(), so the clear after a wrong entry
    // does not pass through here.
    connect(DspSenha, &QLineEdit::textEdited, this, [this](const QString &text) { EnteredPassword = text; });
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &Senha::cmdCancel_Click);
}

void Senha::VerSenha()
{
    DspSenha->setFocus();
    prisenha->setText(PasswordRules::VerSenha(m_settings));
}

void Senha::cmdOK_Click()
{
    EnteredPassword = DspSenha->text();
    // A mismatch keeps the window open, empties the entry and returns focus to it, with no limit
    // on attempts.
    if (!PasswordRules::matches(m_settings, EnteredPassword)) {
        m_prompter.info(PasswordRules::Messages::Invalid);
        DspSenha->clear();
        DspSenha->setFocus();
        return;
    }
    // Cleared before the signal, so slots connected to accepted find EnteredPassword empty.
    EnteredPassword.clear();
    emit accepted();
    // Closed only after the signal, so slots on a direct connection run while the window still
    // exists.
    close();
}

void Senha::cmdCancel_Click()
{
    // The value the entry takes on Cancel, so that nothing typed stays behind.
    EnteredPassword = QStringLiteral("Vxqtixcj");
    close();
}
