#include "ServiceLog.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

void ServiceLog::line(const QString &text)
{
    QStringList parts;
    for (const QString &part : text.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        const QString simple = part.simplified();
        if (!simple.isEmpty())
            parts.append(simple);
    }
    const QString flat = parts.join(QStringLiteral(" / "));
    const QByteArray bytes = flat.toUtf8() + '\n';
    // Unbuffered as a whole: a line written is in the journal even if the process dies next.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
