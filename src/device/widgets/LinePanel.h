#pragma once

#include <QList>
#include <QWidget>

class QLabel;

// The line panel: one busy indicator per line (lt01..lt40) in ten columns of four (one column
// per card of the device), and the recording images irec1..irec40, which stay hidden.
class LinePanel final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int LineCount = 40;

    explicit LinePanel(QWidget *parent = nullptr);

    // Line 1..40.
    QWidget *lineImage(int line) const;
    QWidget *recImage(int line) const;

    void ClearRecIcons();
    void ClearLineIcons();

    // How many free lines are drawn as slots: the monitored lines of a device that reports
    // line states, none for the others (their panel stays empty).
    void setSlotCount(int count);
    int slotCount() const { return m_slotCount; }

public slots:
    // Connect DeviceController::lineStateChanged here.
    void setLineShown(int line, bool shown);

protected:
    // Free lines are drawn as faint numbered slots behind the busy-line images, so the panel
    // reads as the monitored lines whatever their state.
    void paintEvent(QPaintEvent *event) override;

private:
    int m_slotCount = 0;
    QList<QLabel *> m_lines;
    QList<QLabel *> m_recs;
};
