/*
 * Builds a preferences dialog from copies of the desk and alert settings: four group boxes on a
 * scrolling page, with Save and Cancel buttons below it. Every widget gets an object name through
 * named(), so it can be looked up by name. desk() and alerts() write the fields back onto the
 * stored copies, so any setting without a field here passes through unchanged. The dialog only
 * edits; it does not store anything.
 */
#include "app/widgets/Preferencias.h"
#include "common/widgets/ScrollingPage.h"

#include "app/PreferencesMessages.h"
#include "common/Prompter.h"
#include "common/widgets/FieldWidth.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace M = PreferencesMessages;

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and
// assigned in one expression.
template<class T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Typical values each box must show whole, whatever the font and the screen's scale.
const QString SampleFolder = QStringLiteral("/media/recepcao/PENDRIVE/copias-da-agenda");
const QString SampleLines = QStringLiteral("1-4,9");
const QString SampleCommand = QStringLiteral("avisa -- {numero} \"{nome}\" {linha}");

// The parent passed in puts the box in the dialog's widget tree, which then owns it.
QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text, bool on)
{
    auto *box = named(new QCheckBox(text, parent), name);
    box->setChecked(on);
    return box;
}

// The range is set before the value because QSpinBox starts at 0..99, and a value such as 366 set
// first would be clamped to 99.
QSpinBox *spinBox(QWidget *parent, const char *name, int low, int high, int value, const QString &suffix)
{
    auto *spin = named(new QSpinBox(parent), name);
    spin->setRange(low, high);
    spin->setValue(value);
    spin->setSuffix(suffix);
    return spin;
}

} // namespace

Preferencias::Preferencias(
    const DeskSettings &desk, const NotifySettings &alerts, Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_desk(desk)
    , m_alerts(alerts)
{
    setObjectName(QStringLiteral("Preferencias"));
    setWindowTitle(M::WindowTitle);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));

    // The groups are parented to the page, which the scrolling page later holds.
    auto *numbers = named(new QGroupBox(M::NumbersFrame, page), "numbers");
    formatNumbers = checkBox(numbers, "formatNumbers", M::FormatNumbers, desk.formatNumbers);
    formatNumbers->setToolTip(M::FormatNumbersTip);
    compareAreaCode = checkBox(numbers, "compareAreaCode", M::CompareAreaCode, desk.compareAreaCode);
    compareAreaCode->setToolTip(M::CompareAreaCodeTip);
    auto *numbersLayout = new QVBoxLayout(numbers);
    numbersLayout->addWidget(formatNumbers);
    numbersLayout->addWidget(compareAreaCode);

    // This group has no title, unlike the other three.
    auto *window = named(new QGroupBox(page), "window");
    closeAction = named(new QComboBox(window), "closeAction");
    // Item data: the stored choice, so the order on screen is free.
    closeAction->addItem(M::CloseAsk, int(DeskSettings::CloseAction::Ask));
    closeAction->addItem(M::CloseToTray, int(DeskSettings::CloseAction::MinimizeToTray));
    closeAction->addItem(M::CloseQuit, int(DeskSettings::CloseAction::Quit));
    closeAction->setCurrentIndex(closeAction->findData(int(desk.closeAction)));
    startWithSystem = checkBox(window, "startWithSystem", M::StartWithSystem, desk.startWithSystem);
    startWithSystem->setToolTip(M::StartWithSystemTip);
    todayCallsAtStart = checkBox(window, "todayCallsAtStart", M::TodayCallsAtStart, desk.todayCallsAtStart);
    todayCallsAtStart->setToolTip(M::TodayCallsAtStartTip);
    auto *windowLayout = new QFormLayout(window);
    windowLayout->addRow(M::CloseLabel, closeAction);
    windowLayout->addRow(startWithSystem);
    windowLayout->addRow(todayCallsAtStart);

    auto *backup = named(new QGroupBox(M::BackupFrame, page), "backup");
    // The stored folder is shown as it is; leading and trailing spaces are trimmed only when it is
    // read back.
    backupFolder = named(new QLineEdit(desk.backupFolder, backup), "backupFolder");
    backupFolder->setToolTip(M::BackupFolderTip);
    FieldWidth::fit(backupFolder, {SampleFolder});
    chooseFolder = named(new QPushButton(M::ChooseFolder, backup), "chooseFolder");
    // A stored count outside 1..366 is clamped by the spin box: a stored 0 shows as 1, and it is
    // saved as 1 if the dialog is accepted.
    backupCopies = spinBox(backup, "backupCopies", 1, 366, desk.backupCopies, M::BackupCopiesSuffix);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(backupFolder, 1);
    folderRow->addWidget(chooseFolder);
    auto *backupLayout = new QFormLayout(backup);
    backupLayout->addRow(M::BackupFolder, folderRow);
    backupLayout->addRow(M::BackupCopies, backupCopies);

    auto *calls = named(new QGroupBox(M::AlertsFrame, page), "alerts");
    notifyEnabled = checkBox(calls, "notifyEnabled", M::Notify, alerts.notifyEnabled);
    receivedOnly = checkBox(calls, "receivedOnly", M::ReceivedOnly, alerts.notifyReceivedOnly);
    notifyLines = named(new QLineEdit(alerts.notifyLines, calls), "notifyLines");
    notifyLines->setToolTip(M::LinesTip);
    notifyLines->setPlaceholderText(M::LinesPlaceholder);
    FieldWidth::fit(notifyLines, {SampleLines});
    // Seconds run from 1 to 3600; the command timeout below uses the same range.
    notifySecs = spinBox(calls, "notifySecs", 1, 3600, alerts.notifySecs, M::SecondsSuffix);
    openCard = checkBox(calls, "openCard", M::OpenCard, alerts.openCardEachCall);
    commandLine = named(new QLineEdit(alerts.commandLine, calls), "commandLine");
    commandLine->setToolTip(M::CommandTip);
    FieldWidth::fit(commandLine, {SampleCommand});
    commandTimeout = spinBox(calls, "commandTimeout", 1, 3600, alerts.commandTimeoutSecs, M::SecondsSuffix);
    auto *callsLayout = new QFormLayout(calls);
    callsLayout->addRow(notifyEnabled);
    callsLayout->addRow(receivedOnly);
    callsLayout->addRow(M::Lines, notifyLines);
    callsLayout->addRow(M::NotifySecs, notifySecs);
    callsLayout->addRow(openCard);
    callsLayout->addRow(M::Command, commandLine);
    callsLayout->addRow(M::CommandTimeout, commandTimeout);
    // Only these three fields depend on the notify box; openCard, commandLine and commandTimeout
    // stay enabled either way.
    const auto followNotify = [this](bool on) {
        receivedOnly->setEnabled(on);
        notifyLines->setEnabled(on);
        notifySecs->setEnabled(on);
    };
    connect(notifyEnabled, &QCheckBox::toggled, this, followNotify);
    // The box was checked before the connection was made, so toggled never fired for the stored
    // value; this call sets the starting state.
    followNotify(alerts.notifyEnabled);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // The frames are stacked top to bottom in this order.
    for (QGroupBox *frame : {numbers, window, backup, calls})
        pageLayout->addWidget(frame);
    // The stretch keeps the frames at the top when the page is taller than they need.
    pageLayout->addStretch();

    // As the default button, Save is pressed by Enter in any field.
    cmdOK = named(new QPushButton(M::Save, this), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(M::Cancel, this), "cmdCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    // As large as the frames want; the placement keeps the window within the screen.
    ScrollingPage::build(this, page, buttons);
    resize(ScrollingPage::wholePage(this));

    // Only Save accepts the dialog; the owner then reads desk() and alerts().
    connect(chooseFolder, &QPushButton::clicked, this, &Preferencias::chooseBackupFolder);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Preferencias::chooseBackupFolder()
{
    // The prompter starts at the trimmed current text; an empty answer leaves the field as it was.
    const QString folder = m_prompter.chooseFolder(M::ChooseFolderTitle, backupFolder->text().trimmed());
    if (!folder.isEmpty())
        backupFolder->setText(folder);
}

DeskSettings Preferencias::desk() const
{
    // Starting from the stored copy keeps any DeskSettings field this dialog has no widget for.
    DeskSettings d = m_desk;
    d.formatNumbers = formatNumbers->isChecked();
    d.compareAreaCode = compareAreaCode->isChecked();
    // The combo's item data holds the enum value, so the choice does not depend on the item's
    // position.
    d.closeAction = DeskSettings::CloseAction(closeAction->currentData().toInt());
    d.startWithSystem = startWithSystem->isChecked();
    d.todayCallsAtStart = todayCallsAtStart->isChecked();
    // Text is trimmed, so a field holding only spaces stores an empty folder.
    d.backupFolder = backupFolder->text().trimmed();
    d.backupCopies = backupCopies->value();
    return d;
}

NotifySettings Preferencias::alerts() const
{
    // As in desk(), every NotifySettings field without a widget here keeps its stored value.
    NotifySettings a = m_alerts;
    a.notifyEnabled = notifyEnabled->isChecked();
    a.notifyReceivedOnly = receivedOnly->isChecked();
    // The lines field and the command line are stored trimmed, like the backup folder.
    a.notifyLines = notifyLines->text().trimmed();
    a.notifySecs = notifySecs->value();
    a.openCardEachCall = openCard->isChecked();
    a.commandLine = commandLine->text().trimmed();
    a.commandTimeoutSecs = commandTimeout->value();
    return a;
}
