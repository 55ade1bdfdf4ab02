#pragma once

#include "app/AddedContact.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>

class CallerCards;
class CallListView;
class CallRowMenu;
class Cidcfg;
class MainTray;
class PhoneBookEditorHost;
class ProgramState;
class QWidget;

// The call alerts joined to the main window: the caller cards a call, a double-click, the
// desktop notification and the row menu open, and the editor they lead to; the web template the
// settings window edits; the notification's icon and, where no notification service answers,
// the call's message in the tray; the rows of a number just added to the phone book named.
class CallAlertsWiring final : public QObject
{
    Q_OBJECT
public:
    CallAlertsWiring(ProgramState &state, Cidcfg &settings, CallListView &list, PhoneBookEditorHost &editor,
        QWidget &window);
    ~CallAlertsWiring() override;

    CallerCards &cards() const { return *m_cards; }
    // The context menu of a call row, shown at globalPos; it deletes itself when closed.
    CallRowMenu *showRowMenu(const QString &number, QPoint globalPos, int row = -1);
    // Further entries of the row menu (the callback list's), given the menu and its row.
    void setRowMenuExtension(std::function<void(CallRowMenu &menu, int row)> extend)
    {
        m_extendRowMenu = std::move(extend);
    }
    // Once the start made the tray: the notification's fallback shows there.
    void useTray(MainTray &tray);
    // After a change of the phone book: the rows of a number just added show its name.
    void nameRowsOfAddedContact();

private:
    void followSettingsWindow(Cidcfg &settings);
    void followNotifier();

    void edit(const QString &number);

    ProgramState &m_state;
    PhoneBookEditorHost &m_editor;
    QWidget &m_window;
    std::unique_ptr<CallerCards> m_cards;
    AddedContact m_added;
    std::function<void(CallRowMenu &, int)> m_extendRowMenu;
};
