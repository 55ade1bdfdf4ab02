#pragma once

#include "office/OfficeStatus.h"

#include <QLabel>

class ProgramState;

// The status bar's panel of the broker connection on a station or a desk, following the
// program's reports of the connection, of dropped messages and of the office's notices.
class OfficeStatePanel final : public QLabel
{
    Q_OBJECT
public:
    explicit OfficeStatePanel(ProgramState &state, QWidget *parent = nullptr);

    // Shows text, with reason, the notice and the dropped messages in the tip.
    void showState(const QString &text, const QString &reason, int dropped);

private:
    void showCurrent();

    OfficeStatus m_status;
    int m_refusals = 0;
};
