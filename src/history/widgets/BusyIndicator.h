#pragma once

#include <QProgressBar>
#include <QTimer>

// A busy bar for work done off the window's thread: it shows only when the work takes longer
// than half a second, so quick filters do not flicker.
class BusyIndicator final : public QProgressBar
{
    Q_OBJECT

public:
    static constexpr int DelayMillis = 500;

    explicit BusyIndicator(QWidget *parent = nullptr);

    void start();
    void stop();
    bool isWorking() const { return m_working; }

private:
    QTimer m_delay;
    bool m_working = false;
};
