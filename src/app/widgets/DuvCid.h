#pragma once

#include "app/ClosePolicy.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class CallListView;
class CallerCards;
class CallRowMenu;
class Cidcadastro;
class LinePanel;
class LinkActivityImages;
class CallReport;
class CurrentPrinter;
class Cidcfg;
class Preferencias;
class RedeEscritorio;
class HistoryWindow;
class StatisticsWindow;
class ProgramState;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QSystemTrayIcon;
class QPushButton;
class MonitoringBanner;
class TrayControl;

// The main window: the call list, the line panel, the menus and the status bar. It owns the
// display timer Timer5 and runs the start-up and shutdown sequences; the work itself is done
// by the core objects of ProgramState.
class DuvCid final : public QMainWindow
{
    Q_OBJECT
public:
    explicit DuvCid(ProgramState &state, QWidget *parent = nullptr);
    ~DuvCid() override;

    // Start-up, in order: centre, tray icon, SETUP, call list, show, timers, panel, menus,
    // buffer, Timer5 and poll, serial port, status bar, clock setting.
    void Form_Load();
    // Shutdown ("Sair", the close box, or the session ending the program): tray icon removed,
    // port closed, index rebuilt. Runs once. bySignal: the session ends the program and no
    // question may wait for an answer.
    void shutdown(bool bySignal = false);
    bool isShutDown() const { return m_shutDown; }

    // Display tick: link-activity images and the settings window's preview.
    void Timer5_Timer();
    void Rodape();

    // Menu handlers.
    void Ler1_Click();
    void Imprime2_Click();
    void Visualizar_Click();
    void sair_Click();
    void Limpa1_Click();
    void Cadastro_Click();
    void Produtos_Click();
    void mnu_Par_Click();
    // "Preferências...": through the password window like "Setup geral".
    void Preferencias_Click();
    // "Rede do escritório...": through the password window like "Setup geral".
    void RedeEscritorio_Click();
    void INFO_Click();
    void DV3HELP_Click();
    void Image7_Click();
    // "Histórico de chamadas" and "Estatísticas": one window each, brought up when open.
    std::function<QString(const QString &)> numberDisplay() const;
    void openHistory();
    void openStatistics();

    CallListView *callListView() const { return m_listView; }
    CallerCards &callerCards() const { return *m_cards; }
    LinePanel *linePanel() const { return m_linePanel; }
    Cidcfg *settingsWindow() const { return m_cidcfg; }
    // The Preferences window while it is open.
    Preferencias *preferencesWindow() const;
    // The "Rede do escritório" window while it is open.
    RedeEscritorio *officeNetworkWindow() const;
    // The broker connection in the status bar's office panel: state as the text, the reason and
    // the number of messages from the broker that were dropped as the tip. The panel shows only
    // on a station or a desk.
    void showOfficeState(const QString &state, const QString &reason, int dropped);
    QAction *action(const QString &name) const;
    // The context menu of a call row, shown at globalPos; it deletes itself when closed.
    CallRowMenu *showCallRowMenu(int row, const QString &number, QPoint globalPos);

    // Monitoring that never stops unnoticed: the tray, the close question, the banner.
    TrayControl *trayControl() const { return m_trayControl; }
    // Tests answer the close question and say whether a tray exists (offscreen has none).
    void setCloseQuestion(ClosePolicy::Question ask) { m_closeQuestion = std::move(ask); }
    void setTrayAvailableCheck(std::function<bool()> check) { m_trayAvailable = std::move(check); }
    // Brings the window back from the tray.
    void showFromTray();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildCentral();
    void buildStatusBar();
    void connectState();
    // pipeline glue: the notification, the caller cards, the template settings, the command's problems.
    void connectCallAlerts();
    void applyMenusForModel();
    void updateLineSlots();
    // The status bar's problem panel; a port problem is cleared once the port works.
    void showStatusProblem(const QString &text, bool aboutPort = false);
    void SETUP();
    void updateActivity();
    // The phone-book editor, created on its first use.
    Cidcadastro &editor();
    void ListView1_ItemClick(int row, const QString &number);
    void printPhoneBook();
    void printCard();
    // Monitoring: the banner, the cancel button of a download, the device actions' feedback,
    // the desk preferences' messages; the tray once Form_Load has made the icon.
    void buildMonitoring();
    void connectTray();
    bool trayAvailable() const;
    // A passing word in the status bar (the clock set, a download's outcome), cleared after ms.
    void showStatusNotice(const QString &text, int ms);
    void showPreferences();
    void showOfficeNetwork();
    // The phone-book panel as the store is now.
    void updatePhoneBookPanel();
    // Another desk changed the shared phone book, or the server was lost or found again.
    void phoneBookStoreChanged();

    ProgramState &m_state;
    CallListView *m_listView = nullptr;
    Cidcfg *m_cidcfg = nullptr;
    LinePanel *m_linePanel = nullptr;
    LinkActivityImages *m_activity = nullptr;
    QPointer<Cidcadastro> m_editor;
    QPointer<Preferencias> m_preferences;
    QPointer<RedeEscritorio> m_officeNetwork;
    QPointer<HistoryWindow> m_history;
    QPointer<StatisticsWindow> m_statistics;
    QLabel *Image7 = nullptr;
    QWidget *Picture1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *m_panelSettings = nullptr;
    QLabel *m_panelModel = nullptr;
    QLabel *m_panelRecDir = nullptr;
    QLabel *m_panelProblem = nullptr;
    QLabel *m_panelOffice = nullptr;
    // The phone book on the office's server: connected or down (hidden for phone.dat).
    QLabel *m_panelPhoneBook = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    std::unique_ptr<CurrentPrinter> m_printer;
    std::unique_ptr<CallReport> m_callReport;
    std::unique_ptr<CallerCards> m_cards;
    // The number "Adicionar à agenda" was asked for, until the phone book holds it: its rows
    // then show the new name.
    QString m_addingContact;
    void nameRowsOfAddedContact();
    QString m_trayMessageNumber; // the number of the tray message shown last
    QTimer m_timer5;
    bool m_shutDown = false;
    bool m_panelShowsPortProblem = false;

    QMenu *mnu_arq = nullptr;
    QMenu *mnu_fi = nullptr;
    QMenu *Config = nullptr;
    QMenu *mnu_ajuda = nullptr;
    QAction *Ler1 = nullptr;
    QAction *Imprime2 = nullptr;
    QAction *Visualizar = nullptr;
    QAction *Limpa1 = nullptr;
    QAction *sair = nullptr;
    QAction *Relogio = nullptr;
    QAction *DownER = nullptr;
    QAction *Apagar2 = nullptr;
    QAction *GetPar1 = nullptr;
    QAction *Cadastro = nullptr;
    QAction *Produtos = nullptr;
    QAction *mnu_Par = nullptr;
    QAction *mnu_Pref = nullptr;
    QAction *mnu_Rede = nullptr;
    QAction *INFO = nullptr;
    QAction *DV3HELP = nullptr;

    ClosePolicy m_closePolicy;
    ClosePolicy::Question m_closeQuestion;
    std::function<bool()> m_trayAvailable;
    TrayControl *m_trayControl = nullptr;
    MonitoringBanner *m_banner = nullptr;
    QPushButton *m_cancelDownload = nullptr;
    QLabel *m_panelNotice = nullptr;
    QTimer m_noticeTimer;
    bool m_quitChosen = false; // "Sair" from a menu: no question
    bool m_sessionEnding = false; // the desktop session is ending: no question
    bool m_toldStillRunning = false;
    // The broker connection as last reported (station or desk).
    QString m_officeState;
    QString m_officeReason;
    int m_officeDropped = 0;
    QString m_officeNotice;
    QString m_officeLastDrop;
};
