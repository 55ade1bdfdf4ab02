/*
 * Updates the shown state of the four lines that one "G" frame covers and returns those whose
 * state changed.
 */
#include "device/LinePanelState.h"

#include "device/DeviceCodecs.h"

QList<int> LinePanelState::DecodeGFrame(const QString &frame, int lineCount)
{
    if (frame.size() < 3)
        return {};
    LineBits = HEX_2_BIN(frame.mid(2, 1));
    LineGroup = frame.mid(1, 1);
    if (LineBits.isEmpty())
        return {};
    const QChar groupChar = LineGroup.at(0);
    if (groupChar < u'0' || groupChar > u'9')
        return {};
    const int g = groupChar.unicode() - u'0';

    const auto before = m_shown;
    for (int k = 1; k <= 4; ++k)
        m_shown[4 * g + k - 1] = false;
    for (int k = 1; k <= 4; ++k) {
        const int n = 4 * g + k;
        if (LineBits.at(4 - k) == u'1')
            m_shown[n - 1] = true;
        if (k <= 3 && lineCount == n)
            break;
    }

    QList<int> changed;
    for (int i = 4 * g; i < 4 * g + 4; ++i)
        if (before[i] != m_shown[i])
            changed.append(i + 1);
    return changed;
}
