#pragma once

#include <QLabel>

class MonitoringStatus;

// The red banner above the call list while calls are not being recorded (device away).
class MonitoringBanner final : public QLabel
{
    Q_OBJECT
public:
    explicit MonitoringBanner(MonitoringStatus &status, QWidget *parent = nullptr);

private:
    void follow();

    MonitoringStatus &m_status;
};
