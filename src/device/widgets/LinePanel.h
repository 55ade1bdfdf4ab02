#pragma once

#include <QList>
#include <QWidget>

#include <array>

class QLabel;

// The line panel: one busy indicator per line (lt01..lt40) in ten columns of four (one column
// per card of the device), and the recording images irec1..irec40, which stay hidden.
// Each line has a lamp (lamp01..lamp40) that holds its busy image and draws the free slot:
// a screen reader hears "Linha 14 ocupada" or "Linha 14 livre", and a busy lamp is a filled
// tile with a corner mark where a free one is an outline, so colour is never the only cue.
class LinePanel final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int LineCount = 40;

    explicit LinePanel(QWidget *parent = nullptr);

    // Line 1..40.
    QWidget *lineImage(int line) const;
    QWidget *recImage(int line) const;
    // The lamp of line 1..40, whose accessible name tells the line and its state.
    QWidget *lamp(int line) const;

    void ClearRecIcons();
    void ClearLineIcons();

    // How many free lines are drawn as slots: the monitored lines of a device that reports
    // line states, none for the others (their panel stays empty).
    void setSlotCount(int count);
    int slotCount() const { return m_slotCount; }

public slots:
    // Connect DeviceController::lineStateChanged here.
    void setLineShown(int line, bool shown);
    // While on, no line is shown busy or free: a desk whose station is away does not know.
    void setStatesUnknown(bool unknown);

private:
    void updateLamp(int line);

    int m_slotCount = 0;
    bool m_unknown = false;
    std::array<bool, LineCount> m_shown {};
    QList<QWidget *> m_lamps;
    QList<QLabel *> m_lines;
    QList<QLabel *> m_recs;
};
