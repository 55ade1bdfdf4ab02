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
    frame.CallLine = DecodeLineNumber(RxBuffer.mid(p + 1, qMin<qsizetype>(2, end - p - 1)));
    const qsizetype length = end - p - 3;
    if (length > 0)
        frame.LookupNumber = RxBuffer.mid(p + 3, length);
    return frame;
}
