/*
 * Joins the caller cards to everything that can open them: a requested card, a double-clicked call
 * row, the row menu, the desktop notification and the tray message. The cards get the phone book,
 * history and desk settings when built, and each delivered call refreshes the card of its number.
 * The row menu leads to the phone-book editor, and a number added from it is kept in m_added until
 * nameRowsOfAddedContact names its rows.
 */
#include "app/widgets/CallAlertsWiring.h"

#include "app/ProgramState.h"
#include "app/widgets/AppIcon.h"
#include "app/widgets/MainTray.h"
#include "app/widgets/PhoneBookEditorHost.h"
#include "calllog/widgets/CallListView.h"
#include "calllog/widgets/CallRowMenu.h"
#include "common/UrlOpener.h"
#include "notify/CallerContact.h"
#include "notify/CallerPage.h"
#include "notify/DesktopNotifier.h"
#include "notify/widgets/CallerCards.h"
#include "phonebook/widgets/Cidcadastro.h"
#include "phonebook/widgets/Funcoes.h"
#include "settings/widgets/Cidcfg.h"

#include <QDir>
#include <QStandardPaths>

CallAlertsWiring::CallAlertsWiring(
    ProgramState &state, Cidcfg &settings, CallListView &list, PhoneBookEditorHost &editor, QWidget &window)
    : m_state(state)
    , m_editor(editor)
    , m_window(window)
    , m_cards(std::make_unique<CallerCards>(state.phoneBook, state.history, &window))
{
    m_cards->followDeskSettings(&state.desk);
    // The address is built at each request from the current alerts and site box, so a template
    // edited in the settings window applies to the next card without rewiring.
    m_cards->setPageAddress([this](const CallerCardInfo &info) {
        return callerPageAddress(m_state.alerts, m_state.settings.SiteBox, info);
    });
    followSettingsWindow(settings);
    connect(&state, &ProgramState::callerCardRequested, m_cards.get(), &CallerCards::open);
    connect(&state.callPipeline, &CallPipeline::delivered, m_cards.get(),
        [this](const CallEvent &call) { m_cards->refresh(call.record.number); });
    connect(&list, &CallListView::rowDoubleClicked, m_cards.get(),
        [this](int, const QString &number) { m_cards->open(number); });
    connect(&list, &CallListView::rowMenuRequested, this,
        [this](int row, const QString &number, QPoint at) { showRowMenu(number, at, row); });
    connect(m_cards.get(), &CallerCards::editRequested, this, &CallAlertsWiring::edit);
    connect(m_cards.get(), &CallerCards::pageRequested, this, [this](const CallerCardInfo &info) {
        const QUrl url = callerPageAddress(m_state.alerts, m_state.settings.SiteBox, info);
        // An invalid or empty address opens nothing.
        if (url.isValid() && !url.isEmpty())
            m_state.opener.open(url);
    });
    followNotifier();
}

CallAlertsWiring::~CallAlertsWiring() = default;

void CallAlertsWiring::followSettingsWindow(Cidcfg &settings)
{
    NotifySettings &alerts = m_state.alerts;
    settings.setWebTemplate(alerts.templateMode, alerts.addressTemplate);
    // Edits change only the alerts held in memory; the file is written only on
    // webTemplateSaveRequested.
    connect(&settings, &Cidcfg::webTemplateChanged, this, [&alerts](bool on, const QString &address) {
        alerts.templateMode = on;
        alerts.addressTemplate = address;
    });
    connect(&settings, &Cidcfg::webTemplateSaveRequested, this, [&alerts] { alerts.save(); });
}

void CallAlertsWiring::followNotifier()
{
    DesktopNotifier *notifier = m_state.notifier;
    // Without a desktop notifier, neither the icon file nor openCardRequested is set up.
    if (!notifier)
        return;
    // The desktop shows the program's own icon, drawn into a file it can read.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (QDir().mkpath(cache)) {
        const QString iconPath = QDir(cache).filePath(QStringLiteral("duvcid.png"));
        // If the cache folder cannot be made or the file cannot be written, setIconPath is never
        // called.
        if (AppIcon::icon().pixmap(64, 64).save(iconPath))
            notifier->setIconPath(iconPath);
    }
    connect(notifier, &DesktopNotifier::openCardRequested, m_cards.get(), &CallerCards::open);
}

void CallAlertsWiring::useTray(MainTray &tray)
{
    connect(&tray, &MainTray::callMessageClicked, m_cards.get(), &CallerCards::open);
    if (DesktopNotifier *notifier = m_state.notifier)
        connect(notifier, &DesktopNotifier::fallbackRequested, &tray,
            [this, &tray](const QString &title, const QString &body, const QString &number) {
                // notifySecs is in seconds, while the tray takes milliseconds.
                tray.showCallMessage(title, body, number, m_state.alerts.notifySecs * 1000);
            });
}

CallRowMenu *CallAlertsWiring::showRowMenu(const QString &number, QPoint globalPos, int row)
{
    // A blank or whitespace-only number is shown as Unknown without any phone-book lookup.
    const bool known = !number.trimmed().isEmpty() && CallerContact::find(m_state.phoneBook, number).known();
    auto *menu = new CallRowMenu(number,
        known ? CallRowMenu::Contact::InPhoneBook : CallRowMenu::Contact::Unknown, m_state.opener, &m_window);
    menu->setObjectName(QStringLiteral("callRowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &CallRowMenu::cardRequested, m_cards.get(), &CallerCards::open);
    connect(menu, &CallRowMenu::addContactRequested, this, [this](const QString &n) {
        // The number is remembered before the editor opens so that, once the phone book changes,
        // nameRowsOfAddedContact can put the new name on its rows.
        m_added.expect(n);
        m_editor.editor().newContactWithNumber(n);
    });
    connect(menu, &CallRowMenu::editContactRequested, this, &CallAlertsWiring::edit);
    // The extension runs before popup, so any entries it adds are already there when the menu
    // appears.
    if (m_extendRowMenu)
        m_extendRowMenu(*menu, row);
    menu->popup(globalPos);
    return menu;
}

void CallAlertsWiring::edit(const QString &number)
{
    m_editor.editor().ListView1_ItemClick(number);
}

void CallAlertsWiring::nameRowsOfAddedContact()
{
    // nameRows returns the number whose rows it named; the card is refreshed only when that is not
    // empty.
    const QString named = m_added.nameRows(m_state.phoneBook, m_state.callList);
    if (!named.isEmpty())
        m_cards->refresh(named);
}
