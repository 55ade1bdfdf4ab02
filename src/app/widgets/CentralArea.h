#pragma once

#include <QWidget>

class CallListModel;
class Cidcfg;
struct LiveSettings;
class CallListView;
class DeviceController;
class LinePanel;
class LinkActivityImages;
class MonitoringStatus;
class QProgressBar;
class QPushButton;

// The main window's central area: the logo, the line panel and the link-activity images on
// top, the monitoring banner above the call list, and a download's progress bar with its
// cancel button below it.
class CentralArea final : public QWidget
{
    Q_OBJECT
public:
    CentralArea(MonitoringStatus &monitoring, CallListModel &calls, QWidget *parent = nullptr);

    CallListView *listView() const { return m_listView; }
    LinePanel *linePanel() const { return m_linePanel; }
    LinkActivityImages *activity() const { return m_activity; }

    // As at start: no line lit, the link idle, the logo shown.
    void showAtRest();
    // The download's progress and its cancel button, the lines' states, the busy cursor.
    void followDevice(DeviceController &device);
    // The call list's look and the line panel's slots follow the settings window.
    void followSettingsWindow(Cidcfg &window, const LiveSettings &settings);
    // Only the T model reports busy lines; its panel shows the monitored ones.
    void showLineSlots(const LiveSettings &settings);

Q_SIGNALS:
    void logoClicked();

private:
    QLayout *buildTop();
    QLayout *buildDownloadRow();

    LinePanel *m_linePanel = nullptr;
    LinkActivityImages *m_activity = nullptr;
    QWidget *m_logo = nullptr;
    QWidget *m_picture1 = nullptr;
    CallListView *m_listView = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancelDownload = nullptr;
};
