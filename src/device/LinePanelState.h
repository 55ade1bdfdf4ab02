#pragma once

#include <QList>
#include <QString>

#include <array>

// The state of the 40 line images lt01..lt40: shown while the device reports the line busy.
class LinePanelState
{
public:
    static constexpr int LineCount = 40;

    // Line 1..40; false outside that range.
    bool isShown(int line) const { return line >= 1 && line <= LineCount && m_shown[line - 1]; }
    void clear() { m_shown.fill(false); }
    // One line's state as another copy reported it; true when it changed.
    bool setShown(int line, bool shown)
    {
        if (line < 1 || line > LineCount || m_shown[line - 1] == shown)
            return false;
        m_shown[line - 1] = shown;
        return true;
    }

    // Decodes a three-character "G" frame: "G", group digit g, hexadecimal line bits. The
    // four lines 4g+1..4g+4 take the bits from least to most significant; the group that holds
    // the configured line count (1..40; 0 cuts nothing) is cut after that line. A frame with a
    // group that is not a digit or bits that are not a hexadecimal digit changes nothing.
    // Returns the lines whose state changed.
    QList<int> DecodeGFrame(const QString &frame, int lineCount);

    // Last frame's group digit and four binary digits.
    QString LineGroup;
    QString LineBits;

private:
    std::array<bool, LineCount> m_shown {};
};
