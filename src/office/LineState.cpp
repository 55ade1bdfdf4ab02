/*
 * Maps a line's busy flag to its retained payload word, and parses a topic and payload back into a
 * LineState, rejecting anything outside the prefix's line topics.
 */
#include "office/LineState.h"

#include "office/OfficeTopics.h"

#include <algorithm>

QByteArray LineState::payload() const
{
    return (busy ? OfficeTopics::Busy : OfficeTopics::Free).toUtf8();
}

std::optional<LineState> LineState::parse(
    const OfficeTopics &topics, const QString &topic, const QByteArray &payload)
{
    const QString head = topics.line(0).chopped(1); // "<prefix>/lines/"
    if (!topic.startsWith(head))
        return std::nullopt;
    const QStringView number = QStringView(topic).sliced(head.size());
    // Digits only, no leading zero: "01" and "+1" would be a second topic for the same line.
    if (number.isEmpty() || number.size() > 2 || number.front() == u'0'
        || !std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int line = number.toInt();
    if (line < OfficeTopics::FirstLine || line > OfficeTopics::LastLine)
        return std::nullopt;
    // An exact byte match: any other spelling or case gives nothing.
    if (payload == OfficeTopics::Busy.toUtf8())
        return LineState {line, true};
    if (payload == OfficeTopics::Free.toUtf8())
        return LineState {line, false};
    return std::nullopt;
}
