/*
 * Checks ConnectionString::parse on libpq-style key=value text: blanks around '=', single quotes,
 * backslash escapes, a default port of 5432, hostaddr taken as the host, and an empty string
 * parsing to default parameters. The second test gives text the parser must refuse, each with its
 * own message, and checks that no message repeats the marker value placed in the text, whether
 * that value was in a password, an unclosed quote, a stray word, a bad key, an option or a URI.
 */
#include "phonedb/ConnectionString.h"
#include "phonedb/DatabaseSetupMessages.h"

#include <gtest/gtest.h>

namespace M = DatabaseSetupMessages;

TEST(ConnectionString, QuotesBlanksAndBackslashesAsLibpqReadsThem)
{
    struct Case {
        const char *text;
        DatabaseParams expected;
    };
    const Case cases[] = {
        {"host=db.lan port=6543 dbname=agenda user=recepcao sslmode=require",
            {QStringLiteral("db.lan"), 6543, QStringLiteral("agenda"), QStringLiteral("recepcao"), QString(),
                QStringLiteral("require")}},
        {"  dbname = 'agenda da loja'   user='d\\'Ávila' host=10.0.0.5 ",
            {QStringLiteral("10.0.0.5"), 5432, QStringLiteral("agenda da loja"), QStringLiteral("d'Ávila")}},
        {"dbname=a\\ b\\\\c user='' host='x\\\\y'",
            {QStringLiteral("x\\y"), 5432, QStringLiteral("a b\\c"), QString()}},
        {"hostaddr=127.0.0.1", {QStringLiteral("127.0.0.1"), 5432}},
        {"", {}},
    };
    for (const Case &c : cases) {
        QString error;
        const auto p = ConnectionString::parse(QString::fromUtf8(c.text), &error);
        // parse returns an empty result on refusal and then writes the reason into error.
        ASSERT_TRUE(p) << c.text << ": " << error.toStdString();
        EXPECT_EQ(*p, c.expected) << c.text;
    }
}

TEST(ConnectionString, RefusalsNeverRepeatTheValue)
{
    struct Case {
        const char *text;
        QString error;
    };
    const Case cases[] = {
        {"host=db password='se\\'nha secreta'", M::ConnInfoPassword},
        {"password=senhasecreta host=db", M::ConnInfoPassword},
        {"host=db dbname='senhasecreta", M::ConnInfoUnclosedQuote},
        {"host=db senhasecreta", M::ConnInfoNoEquals},
        {"host=db ='senhasecreta'", M::ConnInfoBadKey},
        {"host=db port=abc", M::ConnInfoBadPort},
        {"host=db port=0", M::ConnInfoBadPort},
        {"host=db sslmode=sempre", M::ConnInfoBadSslMode},
        {"host=db options=-csenhasecreta", M::ConnInfoUnknownKey.arg(QStringLiteral("options"))},
        {"postgresql://u:senhasecreta@db/agenda", M::ConnInfoUri},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(ConnectionString::parse(QString::fromUtf8(c.text), &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // Both the spaced and the unspaced form of the marker are checked, since the first case
        // quotes it with a blank.
        EXPECT_FALSE(
            error.contains(QStringLiteral("senha secreta")) || error.contains(QStringLiteral("secreta")))
            << c.text;
    }
}
