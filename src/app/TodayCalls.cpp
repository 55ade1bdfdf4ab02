#include "app/TodayCalls.h"

#include "app/AppMessages.h"
#include "calllog/CallLogLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TodayCalls {

QString problemWith(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!info.exists())
        return {};
    if (!info.isFile())
        return AppMessages::TodayLogUnreadable.arg(shown, AppMessages::TodayLogNotAFile);
    const qint64 size = info.size();
    if (size > maxBytes) {
        constexpr qint64 MB = 1024 * 1024;
        return AppMessages::TodayLogTooBig.arg(shown).arg((size + MB - 1) / MB).arg(maxBytes / MB);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return AppMessages::TodayLogUnreadable.arg(shown, file.errorString());
    if (size == 0)
        return {};
    // The log is written a whole line at a time: one that does not end a line was cut short
    // by a crash or a power cut, and its last call would show with the fields of another.
    char last = 0;
    if (!file.seek(size - 1) || !file.getChar(&last))
        return AppMessages::TodayLogUnreadable.arg(shown, file.errorString());
    if (last != '\n' && last != '\r')
        return AppMessages::TodayLogTorn.arg(shown);
    return {};
}

QString show(CallLogLoader &loader, const QString &path, qint64 maxBytes)
{
    const QString problem = problemWith(path, maxBytes);
    // No file yet, or an empty one: no calls today, nothing to read.
    if (problem.isEmpty() && QFileInfo(path).size() > 0)
        loader.open(path);
    return problem;
}

} // namespace TodayCalls
