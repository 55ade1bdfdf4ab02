/*
 * Finds and checks caller-ID frames in the receive buffer. find reads back from the first "E" to
 * the nearest marker, takes the line code and the number between them, and decodes the line
 * through DecodeLineNumber. isNoise then tests the parts find took.
 */
#include "device/CallFrame.h"

namespace {

int digitValue(QChar c)
{
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
}

} // namespace

QString DecodeLineNumber(const QString &CallLine)
{
    const QString code = CallLine.isEmpty() ? QStringLiteral("00") : CallLine;
    const int first = digitValue(code.at(0));
    // A one-character code such as "2" gives 2 × 4 + 0 = "8".
    const int second = code.size() > 1 ? digitValue(code.at(1)) : 0;
    return QString::number(first * 4 + second);
}

std::optional<CallFrame> CallFrame::find(const QString &RxBuffer)
{
    const qsizetype end = RxBuffer.indexOf(u'E');
    if (end < 0)
        return std::nullopt;
    qsizetype p = end - 1;
    while (p >= 0 && RxBuffer.at(p) != u'A' && RxBuffer.at(p) != u'B')
        --p;
    if (p < 0)
        return std::nullopt;
    CallFrame frame;
    frame.marker = RxBuffer.at(p);
    // With the "E" close to the marker the code is shorter; "A1E" gives "1".
    frame.lineCode = RxBuffer.mid(p + 1, qMin<qsizetype>(2, end - p - 1));
    frame.CallLine = DecodeLineNumber(frame.lineCode);
    // For "A23555E", p is 0 and end is 6, so the length is 3 and the number is "555"; in "A2E" it
    // is negative and the number stays empty.
    const qsizetype length = end - p - 3;
    if (length > 0)
        frame.LookupNumber = RxBuffer.mid(p + 3, length);
    return frame;
}

bool CallFrame::isDeviceNumber(QStringView number)
{
    // The only blank allowed is the space.
    static constexpr QStringView Symbols = u"*#+-(). ";
    for (QChar c : number)
        if ((c < u'0' || c > u'9') && !Symbols.contains(c))
            return false;
    return true;
}

bool CallFrame::isNoise() const
{
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const bool twoDigits = lineCode.size() == 2 && digit(lineCode.at(0)) && digit(lineCode.at(1));
    return !twoDigits || !isDeviceNumber(LookupNumber);
}
