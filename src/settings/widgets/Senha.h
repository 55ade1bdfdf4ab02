#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class Prompter;
struct LiveSettings;

// The password window asked before the settings open. Not modal; deletes itself when closed.
// A wrong entry only repeats the prompt.
class Senha final : public QWidget
{
    Q_OBJECT

public:
    Senha(const LiveSettings &settings, Prompter &prompter, QWidget *parent = nullptr);

    // Focus into the entry and the prompt for the password in force.
    void VerSenha();

    void cmdOK_Click();
    void cmdCancel_Click();

    QString EnteredPassword;

signals:
    // The entry matched: open the settings window.
    void accepted();

private:
    const LiveSettings &m_settings;
    Prompter &m_prompter;
    QLabel *prisenha = nullptr;
    QLineEdit *DspSenha = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

// Password entry fields show '*' for every character and take at most 8.
void makePasswordField(QLineEdit &field);
