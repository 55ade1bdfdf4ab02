#pragma once

#include <QObject>

class DeviceController;
class DuvCid;
class HistoryLaunchers;
struct LiveSettings;
class QAction;
class QMenu;

// The main window's menu bar: each menu and entry with its name, caption and shortcut, joined
// to the window's handler; the device's entries joined to the device and shown as the model
// allows.
class MainMenus final : public QObject
{
    Q_OBJECT
public:
    explicit MainMenus(DuvCid &window);

    void followDevice(DeviceController &device);
    void followHistory(HistoryLaunchers &history);
    // Download, erase and clock where the model talks; "Testar comunicação" hidden where it is
    // silent. A desk has no device of its own: its calls come from the station.
    void showDeviceEntries(const LiveSettings &settings, bool desk);
    // "&Retornos" (F9) on the menu bar before "Configurações", where the office keeps a callback
    // list.
    QAction *addCallbacksEntry(const QString &caption);

private:
    void buildFiles();
    void buildDevice();
    void buildSettings();
    void buildHelp();
    QAction *add(QMenu *menu, const char *name, const QString &caption, void (DuvCid::*handler)() = nullptr);

    DuvCid &m_window;
    QAction *m_relogio = nullptr;
    QAction *m_downER = nullptr;
    QAction *m_apagar2 = nullptr;
    QAction *m_getPar1 = nullptr;
    QAction *m_history = nullptr;
    QAction *m_today = nullptr;
    QAction *m_statistics = nullptr;
    QAction *m_settingsMenu = nullptr;
    QAction *m_callbacks = nullptr;
};
