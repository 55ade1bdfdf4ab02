#include "ServiceLog.h"

#include <cstdio>

void ServiceLog::line(const QString &text)
{
    QString flat = text.trimmed();
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    flat.replace(u'\n', QStringLiteral(" / "));
    flat.replace(u'\r', u' ');
    const QByteArray bytes = flat.toUtf8() + '\n';
    // Unbuffered as a whole: a line written is in the journal even if the process dies next.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
