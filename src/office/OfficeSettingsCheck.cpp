/*
 * Decides whether office settings can be used, returning the first problem's text or an empty
 * string, and checks the desk's line ranges. The checks run in a fixed order from the broker to
 * the desk lines, so only the earliest problem is reported. An Alone role is never checked.
 */
#include "office/OfficeSettingsCheck.h"

#include "office/OfficeWindowMessages.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace M = OfficeWindowMessages;

namespace {

constexpr int MaxLine = 99;

bool lineNumber(QStringView text, int &out)
{
    bool ok = false;
    out = text.trimmed().toInt(&ok);
    // Trims the text, then accepts only 1 to 99; text that is not a number fails.
    return ok && out >= 1 && out <= MaxLine;
}

// A topic level: the wildcards and the separator would change which topics it names.
bool topicSafe(const QString &text)
{
    return !text.contains(u'+') && !text.contains(u'#');
}

} // namespace

bool OfficeSettingsCheck::validLines(const QString &text)
{
    // Blank text means all lines and passes.
    if (text.trimmed().isEmpty())
        return true;
    for (QStringView piece : QStringView(text).split(u',')) {
        const qsizetype dash = piece.indexOf(u'-');
        int low = 0, high = 0;
        // Example: "1-4,9" passes and "4-1" fails because low > high. "1,,2" and "1-2-3" fail
        // because "" and "2-3" are not numbers.
        if (dash < 0) {
            if (!lineNumber(piece, low))
                return false;
        } else if (!lineNumber(piece.left(dash), low) || !lineNumber(piece.mid(dash + 1), high)
            || low > high) {
            return false;
        }
    }
    return true;
}

QString OfficeSettingsCheck::problem(const OfficeSettings &s)
{
    if (s.role == OfficeSettings::Role::Alone)
        return {};
    if (s.broker.host.trimmed().isEmpty())
        return M::NoHost;
    if (s.broker.port < 1 || s.broker.port > 65535)
        return M::BadPort;
    const QString station = s.stationName.trimmed();
    if (station.isEmpty())
        return M::NoStation;
    if (!topicSafe(station) || station.contains(u'/'))
        return M::BadStation;
    const QString prefix = s.prefix.trimmed();
    // An empty prefix passes, which leaves the default topics.
    if (!topicSafe(prefix) || prefix.startsWith(u'/') || prefix.endsWith(u'/'))
        return M::BadPrefix;
    // The certificate and key go together, and a certificate needs a CA file.
    if (s.broker.certFile.isEmpty() != s.broker.keyFile.isEmpty())
        return M::CertWithoutKey;
    if (!s.broker.certFile.isEmpty() && s.broker.caFile.isEmpty())
        return M::CertWithoutCa;
    for (const QString &file : {s.broker.caFile, s.broker.certFile, s.broker.keyFile})
        if (!file.isEmpty() && !QFileInfo(file).isFile())
            return M::FileMissing.arg(file);
    // Sent in every callback request, which takes 64 characters of plain text.
    const QString deskName = s.deskName.trimmed();
    if (deskName.size() > 64 || std::any_of(deskName.cbegin(), deskName.cend(), [](QChar c) {
            return c.category() == QChar::Other_Control;
        }))
        return M::BadDeskName;
    // Line ranges are checked only for a desk.
    if (s.role == OfficeSettings::Role::Desk && !validLines(s.deskLines))
        return M::BadDeskLines;
    return {};
}
