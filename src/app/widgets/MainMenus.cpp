/*
 * Builds the main window's menu bar in a fixed order: Arquivos, Funções do Identificador, Agenda
 * and Produtos as bare bar entries, then Configurações and Ajuda, each entry with an object name.
 * Entries that have a DuvCid handler are connected at once. The history and device entries are
 * kept as members and only do something once followHistory and followDevice connect them.
 * showDeviceEntries hides device entries by model and role, and addCallbacksEntry puts one more
 * entry on the bar before Configurações.
 */
#include "app/widgets/MainMenus.h"

#include "app/AppMessages.h"
#include "app/PreferencesMessages.h"
#include "app/widgets/DuvCid.h"
#include "app/widgets/HistoryLaunchers.h"
#include "device/DeviceController.h"
#include "history/HistoryMessages.h"
#include "office/OfficeWindowMessages.h"
#include "settings/DeviceModel.h"
#include "settings/LiveSettings.h"

#include <QMenuBar>

MainMenus::MainMenus(DuvCid &window)
    : QObject(&window)
    , m_window(window)
{
    buildFiles();
    buildDevice();
    // With no menu, the action goes straight onto the menu bar as a clickable entry, not a
    // drop-down.
    add(nullptr, "Cadastro", QStringLiteral("A&genda"), &DuvCid::Cadastro_Click);
    add(nullptr, "Produtos", QStringLiteral("&Produtos"), &DuvCid::Produtos_Click);
    buildSettings();
    buildHelp();
}

QAction *MainMenus::add(QMenu *menu, const char *name, const QString &caption, void (DuvCid::*handler)())
{
    // Either way the menu or the menu bar creates and owns the new action.
    QAction *a = menu ? menu->addAction(caption) : m_window.menuBar()->addAction(caption);
    a->setObjectName(QLatin1String(name));
    // Entries without a handler stay unconnected here; followDevice or followHistory joins them
    // later.
    if (handler)
        connect(a, &QAction::triggered, &m_window, handler);
    return a;
}

void MainMenus::buildFiles()
{
    QMenu *mnu_arq = m_window.menuBar()->addMenu(QStringLiteral("&Arquivos"));
    add(mnu_arq, "Ler1", QStringLiteral("&Ler"), &DuvCid::Ler1_Click)->setShortcut(QKeySequence::Open);
    add(mnu_arq, "Imprime2", QStringLiteral("&Imprimir"), &DuvCid::Imprime2_Click)
        ->setShortcut(QKeySequence::Print);
    add(mnu_arq, "Visualizar", AppMessages::PreviewCaption, &DuvCid::Visualizar_Click);
    add(mnu_arq, "Limpa1", AppMessages::ClearListCaption, &DuvCid::Limpa1_Click);
    mnu_arq->addSeparator();
    // No handler: followHistory connects these three entries to HistoryLaunchers.
    m_history = add(mnu_arq, "Historico", HistoryMessages::HistoryMenu);
    m_today = add(mnu_arq, "ChamadasDeHoje", AppMessages::TodayCallsCaption);
    m_today->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    m_statistics = add(mnu_arq, "Estatisticas", HistoryMessages::StatisticsMenu);
    mnu_arq->addSeparator();
    add(mnu_arq, "sair", QStringLiteral("&Sair"), &DuvCid::sair_Click)->setShortcut(QKeySequence::Quit);
}

void MainMenus::buildDevice()
{
    QMenu *mnu_fi = m_window.menuBar()->addMenu(QStringLiteral("&Funções do Identificador"));
    m_relogio = add(mnu_fi, "Relogio", QStringLiteral("Acertar data e hora do aparelho"));
    // The separators get object names like the entries.
    mnu_fi->addSeparator()->setObjectName(QStringLiteral("mnu1"));
    m_downER = add(mnu_fi, "DownER", QStringLiteral("Download e salvar memória em arquivo"));
    m_apagar2 = add(mnu_fi, "Apagar2", QStringLiteral("Apagar memória de chamadas do aparelho"));
    mnu_fi->addSeparator()->setObjectName(QStringLiteral("mnu2"));
    m_getPar1 = add(mnu_fi, "GetPar1", QStringLiteral("Testar comunicação com o aparelho"));
}

void MainMenus::buildSettings()
{
    QMenu *config = m_window.menuBar()->addMenu(QStringLiteral("&Configurações"));
    // The Configurações menu's own action is kept as the point that addCallbacksEntry inserts
    // before.
    m_settingsMenu = config->menuAction();
    add(config, "mnu_Par", QStringLiteral("Setup geral"), &DuvCid::mnu_Par_Click);
    add(config, "mnu_Pref", PreferencesMessages::MenuCaption, &DuvCid::Preferencias_Click);
    add(config, "mnu_Rede", OfficeWindowMessages::MenuCaption, &DuvCid::RedeEscritorio_Click);
}

void MainMenus::buildHelp()
{
    QMenu *mnu_ajuda = m_window.menuBar()->addMenu(QStringLiteral("A&juda"));
    add(mnu_ajuda, "INFO", QStringLiteral("Informações sobre o programa"), &DuvCid::INFO_Click);
    add(mnu_ajuda, "DV3HELP", QStringLiteral("Ajuda"), &DuvCid::DV3HELP_Click)
        ->setShortcut(QKeySequence::HelpContents);
}

void MainMenus::followDevice(DeviceController &device)
{
    // These four entries trigger the device controller directly, not a window handler.
    connect(m_relogio, &QAction::triggered, &device, &DeviceController::setDeviceClock);
    connect(m_downER, &QAction::triggered, &device, &DeviceController::startDownload);
    connect(m_apagar2, &QAction::triggered, &device, &DeviceController::eraseMemory);
    connect(m_getPar1, &QAction::triggered, &device, &DeviceController::requestParameters);
    // The device also sets the clock entry's visibility, so this signal and showDeviceEntries can
    // each overrule the other.
    connect(&device, &DeviceController::clockMenuVisible, m_relogio, &QAction::setVisible);
}

void MainMenus::followHistory(HistoryLaunchers &history)
{
    connect(m_history, &QAction::triggered, &history, &HistoryLaunchers::openHistory);
    connect(m_today, &QAction::triggered, &history, &HistoryLaunchers::openToday);
    connect(m_statistics, &QAction::triggered, &history, &HistoryLaunchers::openStatistics);
}

void MainMenus::showDeviceEntries(const LiveSettings &settings, bool desk)
{
    // On a desk the entries hide whatever the model is: a talking model with desk true gives talks
    // false and hides all three.
    const bool talks = settings.modelTalks() && !desk;
    m_apagar2->setVisible(talks);
    m_downER->setVisible(talks);
    m_relogio->setVisible(talks);
    // This method only ever hides GetPar1; it never makes it visible again.
    if (DeviceModels::silent(settings.deviceModel()) || desk)
        m_getPar1->setVisible(false);
}

QAction *MainMenus::addCallbacksEntry(const QString &caption)
{
    // A second call returns the first action and ignores the new caption.
    if (m_callbacks)
        return m_callbacks;
    // The menu bar is the parent and owner; no triggered connection is made here, the caller
    // connects the returned action.
    m_callbacks = new QAction(caption, m_window.menuBar());
    m_callbacks->setObjectName(QStringLiteral("Retornos"));
    m_callbacks->setShortcut(QKeySequence(Qt::Key_F9));
    // Inserting before the Configurações menu action puts Retornos between Produtos and
    // Configurações on the bar.
    m_window.menuBar()->insertAction(m_settingsMenu, m_callbacks);
    return m_callbacks;
}
