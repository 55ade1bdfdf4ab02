/*
 * Parses a key=value connection string into DatabaseParams in a single pass with one index. Each
 * step skips blanks, reads a key of ASCII letters, digits and underscores, expects '=', then reads
 * a quoted or bare value with backslash escapes. Each pair is checked as soon as it is read, and
 * the first problem returns nothing, with a message from DatabaseSetupMessages given through fail.
 * URIs are turned away before parsing. A later key overwrites an earlier one, so "port=1 port=2"
 * gives 2, and host and hostaddr fill the same field.
 */
#include "phonedb/ConnectionString.h"

#include "phonedb/DatabaseSettings.h"
#include "phonedb/DatabaseSetupMessages.h"

namespace M = DatabaseSetupMessages;

namespace ConnectionString {

namespace {

bool fail(QString *error, const QString &why)
{
    // A null error pointer lets the caller ask only whether the text parses.
    if (error)
        *error = why;
    return false;
}

bool isKeyChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

} // namespace

std::optional<DatabaseParams> parse(const QString &text, QString *error)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String("postgresql://"))
        || trimmed.startsWith(QLatin1String("postgres://"))) {
        fail(error, M::ConnInfoUri);
        return std::nullopt;
    }
    DatabaseParams params;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // The loop ends only at the end of the text after blanks, so empty or all-blank text gives
    // default parameters.
    while (true) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i == n)
            break;
        const qsizetype keyStart = i;
        while (i < n && isKeyChar(text.at(i)))
            ++i;
        const QString key = text.mid(keyStart, i - keyStart);
        while (i < n && text.at(i).isSpace())
            ++i;
        // A key is empty when the next character cannot start one, as in "-x=1"; a key with no '='
        // after it, as in "host", fails as ConnInfoNoEquals.
        if (key.isEmpty() || i == n || text.at(i) != u'=') {
            // Whatever stands here may be a mistyped secret: it is not repeated.
            fail(error, key.isEmpty() ? M::ConnInfoBadKey : M::ConnInfoNoEquals);
            return std::nullopt;
        }
        ++i;
        while (i < n && text.at(i).isSpace())
            ++i;
        QString value;
        // Inside quotes a backslash takes the next character as it is: 'a\'b' gives a'b, and
        // blanks are kept as part of the value.
        if (i < n && text.at(i) == u'\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text.at(i++);
                if (c == u'\\' && i < n) {
                    value += text.at(i++);
                } else if (c == u'\'') {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            // Text that ends before the closing quote is refused, even when the value read so far
            // looks complete.
            if (!closed) {
                fail(error, M::ConnInfoUnclosedQuote);
                return std::nullopt;
            }
        } else {
            while (i < n && !text.at(i).isSpace()) {
                const QChar c = text.at(i++);
                if (c == u'\\' && i < n)
                    value += text.at(i++);
                else
                    value += c;
            }
        }

        // The password key is refused only after its value has been read, and that value never
        // reaches the message.
        if (key == QLatin1String("password")) {
            fail(error, M::ConnInfoPassword);
            return std::nullopt;
        }
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr")) {
            params.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            const int port = value.toInt(&ok);
            // toInt fails on "5432x" or on an empty value; 0 and anything above 65535 are refused
            // as well.
            if (!ok || port < 1 || port > 65535) {
                fail(error, M::ConnInfoBadPort);
                return std::nullopt;
            }
            params.port = port;
        } else if (key == QLatin1String("dbname")) {
            params.database = value;
        } else if (key == QLatin1String("user")) {
            params.user = value;
        } else if (key == QLatin1String("sslmode")) {
            // Only the modes DatabaseSettings lists are taken; the comparison is exact text, so
            // letter case counts.
            if (!DatabaseSettings::sslModes().contains(value)) {
                fail(error, M::ConnInfoBadSslMode);
                return std::nullopt;
            }
            params.sslMode = value;
        } else {
            // An unknown key is named in the message, but its value is not.
            fail(error, M::ConnInfoUnknownKey.arg(key));
            return std::nullopt;
        }
    }
    return params;
}

} // namespace ConnectionString
