// Whole-book operations on the server's phone book, which other desks change at the same time:
// an import only adds what it brings, and a restore replaces only what the user was told about.
#include "StoreTestSupport.h"
#include "phonebook/PhoneBookTestUtil.h"
#include "phonebook/PhoneBookTransfer.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/SharedFileDialogs.h"
#include "phonebook/exchange/ContactImport.h"
#include "phonedb/DatabaseStoreMessages.h"
#include "support/ScriptedPrompter.h"

#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <map>

namespace {

using Failure = PhoneBookStore::Failure;

QString psqlValue(const DatabaseParams &db, const QString &sql)
{
    const std::optional<QByteArray> out = PostgresServer::shared()->psql(db.database, sql);
    return out ? QString::fromUtf8(*out).trimmed() : QStringLiteral("psql failed");
}

// Each name in the table and how many rows hold it.
std::map<QString, int> namesOn(const DatabaseParams &db)
{
    std::map<QString, int> names;
    const QString all = psqlValue(db, "SELECT nome || '=' || count(*) FROM contacts GROUP BY nome");
    for (const QString &line : all.split('\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.lastIndexOf('=');
        names[line.left(eq).trimmed()] = line.mid(eq + 1).toInt();
    }
    return names;
}

QByteArray csvOf(const QStringList &names, int phoneBase)
{
    QByteArray csv = "Nome;Telefone1\r\n";
    for (int i = 0; i < names.size(); ++i)
        csv += names[i].toUtf8() + ';' + QByteArray::number(phoneBase + i) + "\r\n";
    return csv;
}

QStringList namesFrom(const char *prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(i, 3, 10, QLatin1Char('0'));
    return names;
}

// A desk of its own on its own thread, as another computer would be.
void atDesk(const DatabaseParams &params, int delayMs, const std::function<void(PhoneBook &)> &work)
{
    TempAppDir dir;
    QThread::msleep(delayMs);
    PhoneBook book(dir.path(), std::make_unique<DatabasePhoneBookStore>(params, false));
    ASSERT_TRUE(book.open()) << qPrintable(book.errorString());
    work(book);
}

// Two desks import at once while a third adds and edits a contact in its editor, started in a
// different order and overlap each round: whatever the interleaving, every contact of each is
// there afterwards, once, and the edit is kept.
TEST(SharedImport, TwoImportsAndAnEditorSaveAtOnceLoseNothingAndStoreNothingTwice)
{
    TempAppDir files;
    const QStringList fromA = namesFrom("IMPORTA", 150);
    const QStringList fromB = namesFrom("IMPORTB", 150);
    // Both files bring this one: stored once all the same.
    files.write("a.csv", csvOf(fromA, 1130000000) + "COMUM;1199990000\r\n");
    files.write("b.csv", csvOf(fromB, 1140000000) + "COMUM;1199990000\r\n");

    QRandomGenerator random(20261214);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const DatabaseParams params = freshDatabase();
        {
            DatabasePhoneBookStore seed(params, false);
            ASSERT_TRUE(seed.replace(phoneDat({contact("ANTIGO", "1111"), contact("EDITADO", "2222")})));
        }
        const int delays[3] = {int(random.bounded(60)), int(random.bounded(60)), int(random.bounded(60))};
        ImportSummary summaryA, summaryB;
        bool saved = false;
        QThread *desks[] = {
            QThread::create([&] {
                atDesk(params, delays[0], [&](PhoneBook &b) {
                    summaryA = ContactImport::importFile(b, files.file("a.csv"), ContactFormat::Csv);
                });
            }),
            QThread::create([&] {
                atDesk(params, delays[1], [&](PhoneBook &b) {
                    summaryB = ContactImport::importFile(b, files.file("b.csv"), ContactFormat::Csv);
                });
            }),
            QThread::create([&] {
                atDesk(params, delays[2], [&](PhoneBook &b) {
                    PhoneRecord edited = b.readRecord(2);
                    edited[PhoneRecord::Contato] = "mudado";
                    saved = b.saveRecord(2, edited)
                        && b.saveRecord(b.state.RecordCount + 1, contact("DO EDITOR", "3333"));
                });
            }),
        };
        for (QThread *t : desks)
            t->start();
        for (QThread *t : desks) {
            t->wait();
            delete t;
        }
        EXPECT_TRUE(summaryA.ok) << qPrintable(summaryA.error);
        EXPECT_TRUE(summaryB.ok) << qPrintable(summaryB.error);
        EXPECT_TRUE(saved);
        EXPECT_EQ(summaryA.added + summaryB.added, 301) << "COMUM is added by one of them only";

        const std::map<QString, int> names = namesOn(params);
        QStringList expected = fromA + fromB;
        expected << "ANTIGO"
                 << "EDITADO"
                 << "DO EDITOR"
                 << "COMUM";
        EXPECT_EQ(names.size(), size_t(expected.size()));
        for (const QString &name : expected)
            EXPECT_EQ(names.count(name) ? names.at(name) : 0, 1) << qPrintable(name);
        EXPECT_EQ(psqlValue(params, "SELECT contato FROM contacts WHERE nome = 'EDITADO'"), "mudado");
    }
}

// What the question counted is what is replaced: a contact added at another desk after it
// refuses the restore, and nothing is deleted.
TEST(SharedRestore, AskedWithTheCountAndRefusedWhenTheTableChangedSince)
{
    TempAppDir dir, files;
    const DatabaseParams params = freshDatabase();
    auto desk = std::make_unique<PhoneBook>(dir.path(), std::make_unique<DatabasePhoneBookStore>(params));
    ASSERT_TRUE(desk->open());
    ASSERT_TRUE(
        desk->store().replace(phoneDat({contact("ANA", "1111"), PhoneRecord(), contact("BIA", "2222")})));
    desk->recount();
    files.write("copia.dat", phoneDat({contact("VELHO", "9999")}));

    ScriptedPrompter prompter;
    FileDialogState dialogs;
    PhoneBookTransfer transfer(*desk, prompter, dialogs);
    // Answered "Não": nothing replaced.
    prompter.answers.enqueue(true);
    prompter.files.enqueue(files.file("copia.dat"));
    prompter.choices.enqueue(1);
    transfer.restoreBackup();
    ASSERT_EQ(prompter.shown.size(), 3);
    EXPECT_EQ(prompter.shown[2].text, PhoneBookMessages::RestoreSharedQuestion.arg(2).arg(1))
        << "two contacts (the blank record is none)";
    EXPECT_EQ(psqlValue(params, "SELECT count(*) FROM contacts"), "3");

    // Another desk adds a contact while the question is on the screen.
    const QByteArray asked = desk->store().contentMark();
    ASSERT_FALSE(asked.isEmpty());
    psqlValue(params, "INSERT INTO contacts (nome, lfone1) VALUES ('CAIO', '3333')");
    EXPECT_FALSE(desk->restore(phoneDat({contact("VELHO", "9999")}), asked));
    EXPECT_EQ(desk->lastFailure(), Failure::ChangedElsewhere);
    EXPECT_EQ(desk->errorString(), DatabaseStoreMessages::ChangedBeforeReplace);
    EXPECT_EQ(psqlValue(params, "SELECT string_agg(nome, ',' ORDER BY id) FROM contacts"), "ANA,,BIA,CAIO");

    // Asked again with the table as it is, and confirmed: replaced.
    prompter.answers.enqueue(true);
    prompter.files.enqueue(files.file("copia.dat"));
    prompter.choices.enqueue(0);
    transfer.restoreBackup();
    EXPECT_EQ(prompter.shown.last().text, PhoneBookMessages::RestoreSharedQuestion.arg(3).arg(1));
    EXPECT_EQ(psqlValue(params, "SELECT string_agg(nome, ',' ORDER BY id) FROM contacts"), "VELHO");
}

// The editor's "Importar" replaces the whole phone book: on the server it follows the rule of a
// restore.
TEST(SharedRestore, TheTextImportReplacesOnlyWhatTheQuestionCounted)
{
    TempAppDir dir, files;
    const DatabaseParams params = freshDatabase();
    PhoneBook desk(dir.path(), std::make_unique<DatabasePhoneBookStore>(params));
    ASSERT_TRUE(desk.open());
    ASSERT_TRUE(desk.store().replace(phoneDat({contact("ANA", "1111"), contact("BIA", "2222")})));
    desk.recount();
    files.write("novos.txt", "ZECA;;;;;;;;;;;;;4444\r\n");
    ScriptedPrompter prompter;
    FileDialogState dialogs;
    PhoneBookTransfer transfer(desk, prompter, dialogs);
    const auto importAnswering = [&](int choice) {
        prompter.answers.enqueue(true);
        prompter.files.enqueue(files.file("novos.txt"));
        prompter.inputs.enqueue(QStringLiteral(";"));
        prompter.choices.enqueue(choice);
        transfer.importText();
    };

    importAnswering(1); // "Não"
    EXPECT_EQ(prompter.shown.last().text, PhoneBookMessages::ImportSharedQuestion.arg(2));
    EXPECT_EQ(psqlValue(params, "SELECT string_agg(nome, ',' ORDER BY id) FROM contacts"), "ANA,BIA");

    QByteArray asked;
    ASSERT_EQ(desk.contactCount(&asked), 2);
    psqlValue(params, "INSERT INTO contacts (nome, lfone1) VALUES ('CAIO', '3333')");
    const PhoneText::ImportResult refused = desk.importText(files.file("novos.txt"), ";", asked);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(desk.lastFailure(), Failure::ChangedElsewhere);
    EXPECT_EQ(psqlValue(params, "SELECT string_agg(nome, ',' ORDER BY id) FROM contacts"), "ANA,BIA,CAIO");

    importAnswering(0); // "Sim"
    EXPECT_EQ(prompter.shown[prompter.shown.size() - 2].text, PhoneBookMessages::ImportSharedQuestion.arg(3));
    EXPECT_EQ(prompter.shown.last().text, PhoneBookMessages::ImportDone);
    EXPECT_EQ(psqlValue(params, "SELECT string_agg(nome, ',' ORDER BY id) FROM contacts"), "ZECA");
}

} // namespace
