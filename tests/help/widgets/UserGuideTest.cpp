#include "help/widgets/UserGuide.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

// The guide's command examples end the program's options with "--" before any placeholder, so a
// caller's name such as "-v" can never be read as an option; and the guide says so.
TEST(UserGuide, CommandExamplesEndTheOptionsBeforeThePlaceholders)
{
    const QString guide = UserGuide::html();
    const QRegularExpression line(
        QStringLiteral("^Comando=\"(.*)\"\\s*$"), QRegularExpression::MultilineOption);
    int examples = 0;
    for (auto it = line.globalMatch(guide); it.hasNext();) {
        QString command = it.next().captured(1);
        command.replace(QStringLiteral("\\\""), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QStringList words = QProcess::splitCommand(command);
        const qsizetype end = words.indexOf(QStringLiteral("--"));
        for (qsizetype i = 1; i < words.size(); ++i) {
            if (words[i].contains(u'{'))
                EXPECT_TRUE(end > 0 && end < i) << command.toStdString() << ": " << words[i].toStdString();
        }
        ++examples;
    }
    EXPECT_GT(examples, 0);
    EXPECT_TRUE(guide.contains(QStringLiteral("fim das opções"))) << "the reason for \"--\"";
}
