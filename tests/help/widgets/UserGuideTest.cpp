#include "help/widgets/UserGuide.h"
#include "app/AppMessages.h"
#include "calllog/CallLogMessages.h"
#include "history/HistoryMessages.h"
#include "notify/NotifyMessages.h"
#include "settings/DeskSettings.h"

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

// The guide sends the attendant to menus, buttons and folders by the names the program shows; a
// renamed or added entry that the guide does not name leaves the guide behind the program.
TEST(UserGuide, NamesMenusButtonsAndFoldersAsTheProgramShowsThem)
{
    const QString guide = UserGuide::html();
    const QStringList shown = {CallLogMessages::MenuCopyNumber, CallLogMessages::MenuCopyFormatted,
        CallLogMessages::MenuOpenCard, CallLogMessages::MenuAddContact, CallLogMessages::MenuEditContact,
        CallLogMessages::MenuWhatsApp, AppMessages::TodayCallsCaption, QStringLiteral("Ctrl+H"),
        HistoryMessages::HistoryMenu, HistoryMessages::StatisticsMenu, HistoryMessages::Refresh,
        NotifyMessages::CardEdit, NotifyMessages::CardRegister, DeskSettings::DefaultBackupFolder};
    for (QString text : shown) {
        text.remove(u'&'); // the keyboard accelerator is not shown
        EXPECT_TRUE(guide.contains(text)) << text.toStdString();
    }
}

// The help window and the installed HTML page show the guide as written: an open list swallows
// the sections after it.
TEST(UserGuide, EveryListAndParagraphIsClosed)
{
    const QString guide = UserGuide::html();
    for (const auto &[open, close] : {std::pair {"<ul>", "</ul>"}, {"<li>", "</li>"}, {"<p>", "</p>"}})
        EXPECT_EQ(guide.count(QLatin1String(open)), guide.count(QLatin1String(close))) << open;
}
