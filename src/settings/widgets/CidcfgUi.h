/*
 * Holds a pointer to each control of the settings window; setupUi creates all of them, and Cidcfg,
 * which inherits this struct privately, gives them their behaviour. Captions, entries and layout
 * stay here, apart from what the controls do. The struct deletes nothing itself: the controls are
 * Qt children of the window.
 */
#pragma once

#include "settings/widgets/SettingsLists.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The settings window's controls: their captions, tooltips, entries, places and Tab order.
// What they do is Cidcfg's.
struct CidcfgUi {
    // Builds the controls on window; fontFamilies fills the font list.
    void setupUi(QWidget *window, const QStringList &fontFamilies);

    // Each pointer is null until setupUi has run, so Cidcfg may use them only after that call.
    QPlainTextEdit *ObsCFG = nullptr;
    QGroupBox *Frame7 = nullptr;
    QGroupBox *fraConnection = nullptr;
    QGroupBox *QuadroCores = nullptr;
    QGroupBox *Frame5 = nullptr;
    QGroupBox *TelaCFG4 = nullptr;
    QLineEdit *SiteBox = nullptr;
    SettingsLists::PopupCombo *CbURL = nullptr;
    QLineEdit *TemplateBox = nullptr;
    QPushButton *Limpar = nullptr;
    QComboBox *cboTipo = nullptr;
    QComboBox *cboSize = nullptr;
    QComboBox *cboFont = nullptr;
    QComboBox *cboCor2 = nullptr;
    QComboBox *cboCor1 = nullptr;
    QLabel *Display1 = nullptr;
    SettingsLists::PopupCombo *cboPort = nullptr;
    // setupUi creates the speed, parity, data-bit and stop-bit lists empty and hidden.
    QComboBox *cboSpeed = nullptr;
    QComboBox *cboParity = nullptr;
    QComboBox *cboDataBits = nullptr;
    QComboBox *cboStopBits = nullptr;
    QLabel *portPath = nullptr;
    QPushButton *portDevice = nullptr;
    SettingsLists::PopupCombo *CbUser = nullptr;
    SettingsLists::PopupCombo *CbLinhas = nullptr;
    SettingsLists::PopupCombo *CbGRV3 = nullptr;
    QLineEdit *Senha1a = nullptr;
    QLineEdit *Senha1b = nullptr;
    QPushButton *SenhaOK1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};
