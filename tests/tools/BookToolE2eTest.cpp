// duvcid-book as a script or an administrator runs it: the real binary on a temporary program
// folder, its exit status, standard output and standard error, and the files it leaves; and
// its refusal to change the phone book while the real program runs on that folder.
#include "e2e/E2eHarness.h"

#include "phonebook/PhoneRecord.h"

#include "../../tools/duvcid-book/BookMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Outcome of one run of the tool. The status stays -1 when the process did not end normally within
// the time allowed, so a crash or hang fails any check that expects 0, 1 or 2.
struct BookRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs the built binary with these arguments and this environment, and waits up to 60 seconds.
// Both streams are read only after it ends and are decoded as UTF-8; on a timeout or an abnormal
// exit the run comes back with status -1 and empty text.
BookRun book(
    const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DUVCID_BUILD_DIR "/duvcid-book"), args);
    BookRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Path under the exchange fixtures folder; the file need not exist, and the missing.vcf case
// relies on that.
QString fixture(const char *name)
{
    return QStringLiteral(DUVCID_FIXTURES_DIR "/exchange/") + QLatin1String(name);
}

// Whole contents, or an empty array when the file cannot be opened, so a missing file never equals
// a non-empty expected value.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Takes one folder through import, list, lookup, export, backup and restore, checking each step's
// output and the bytes of phone.dat.
TEST(BookToolE2e, ImportListLookupExportBackupAndRestore)
{
    E2eHarness h;
    const QString dir = h.appDir();

    BookRun r
        = book({QStringLiteral("--dir"), dir, QStringLiteral("import"), fixture("rfc2426-two-cards.vcf")});
    // Import reports its progress on standard error and leaves standard output empty.
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Contatos lidos: 2"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Adicionados à agenda: 2"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // Two imported cards give exactly two fixed-size records in phone.dat and two entries in
    // index.tmp.
    EXPECT_EQ(h.readAppFile("phone.dat").size(), 2 * PhoneRecord::Size);
    EXPECT_EQ(h.readAppFile("index.tmp").size(), 2 * 154);

    // Options may also come after the command.
    r = book({QStringLiteral("list"), QStringLiteral("--json"), QStringLiteral("--dir"), dir});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // With --json, list prints one JSON object per line, one line per record.
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    const QJsonObject first = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    const QStringList keys = {"record", "nome", "contato", "endereco", "bairro", "cidade", "uf", "cep",
        "cnpj", "ie", "diversos", "homepage", "email1", "email2", "fones", "obs"};
    // QJsonObject::keys() returns its keys sorted, so the key set is compared sorted and the
    // written order is checked separately on the raw text.
    QStringList sortedKeys = keys;
    sortedKeys.sort();
    EXPECT_EQ(first.keys(), sortedKeys);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("{\"record\":1,\"nome\":"))); // the documented order
    EXPECT_EQ(first.value("record").toInt(), 1);
    EXPECT_EQ(first.value("nome").toString(), QStringLiteral("Frank Dawson"));
    EXPECT_EQ(first.value("cidade").toString(), QStringLiteral("Raleigh"));
    EXPECT_EQ(first.value("fones").toArray(), (QJsonArray {"19196769515", "19196769564"}));
    EXPECT_EQ(QJsonDocument::fromJson(lines[1].toUtf8()).object().value("nome").toString(),
        QStringLiteral("Tim Howes"));

    // The typed number is searched as digits only: "(415) 937-3419" becomes 4159373419 and is
    // found in record 2.
    r = book({QStringLiteral("--dir"), dir, QStringLiteral("lookup"), QStringLiteral("(415) 937-3419"),
        QStringLiteral("--json")});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QStringLiteral("{\"number\":\"4159373419\",\"record\":2,\"nome\":\"Tim Howes\"}\n"));
    r = book({QStringLiteral("--dir"), dir, QStringLiteral("lookup"), QStringLiteral("1100000000"),
        QStringLiteral("--json")});
    // An unknown number is not an error; it gives record 0 and the name "-".
    EXPECT_EQ(r.out, QStringLiteral("{\"number\":\"1100000000\",\"record\":0,\"nome\":\"-\"}\n"));
    r = book({QStringLiteral("--dir"), dir, QStringLiteral("lookup"), QStringLiteral("9196769564")});
    // Without --json, lookup prints the record number and the name separated by a tab.
    EXPECT_EQ(r.out, QStringLiteral("1\tFrank Dawson\n"));

    // Export, then import the export into another folder: the same phone.dat.
    const QString csv = h.root() + QStringLiteral("/contatos.csv");
    r = book({QStringLiteral("--dir"), dir, QStringLiteral("export"), csv});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("2 contatos exportados")));
    const QString other = h.root() + QStringLiteral("/outra");
    QDir().mkpath(other);
    r = book({QStringLiteral("--dir"), other, QStringLiteral("import"), csv});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The CSV round trip must lose nothing: importing it into an empty folder gives the same
    // phone.dat byte for byte.
    EXPECT_EQ(readFile(other + QStringLiteral("/phone.dat")), h.readAppFile("phone.dat"));
    const QString vcf4 = h.root() + QStringLiteral("/contatos.txt");
    r = book({QStringLiteral("--dir"), dir, QStringLiteral("export"), vcf4, QStringLiteral("--format"),
        QStringLiteral("vcf4")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The file ends in .txt, so the vcf4 format comes only from the option; the card lines end in
    // CRLF.
    EXPECT_TRUE(readFile(vcf4).startsWith("BEGIN:VCARD\r\nVERSION:4.0\r\n"));

    // Backup, a change, restore: the backup's bytes again and the index rebuilt from them.
    const QString backup = h.root() + QStringLiteral("/agenda.dat");
    r = book({QStringLiteral("--dir"), dir, QStringLiteral("backup"), backup});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QByteArray saved = h.readAppFile("phone.dat");
    EXPECT_EQ(readFile(backup), saved);
    r = book(
        {QStringLiteral("--dir"), dir, QStringLiteral("import"), fixture("phone-21-quoted-printable.vcf")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    r = book({QStringLiteral("--dir"), dir, QStringLiteral("lookup"), QStringLiteral("1122221111")});
    // The second import adds to the existing records, and its contact is found as record 4.
    EXPECT_EQ(r.out, QStringLiteral("4\tLuís Peçanha\n"));
    // Not over the contacts there unless asked.
    const QByteArray changed = h.readAppFile("phone.dat");
    r = book({QStringLiteral("--dir"), dir, QStringLiteral("restore"), backup});
    // Restore over a non-empty phone book fails with status 1 unless --replace is given. The
    // message carries the number of records it would overwrite, 4 here, and phone.dat stays as it
    // was.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, BookMessages::RestoreNeedsReplace.arg(4) + '\n');
    EXPECT_EQ(h.readAppFile("phone.dat"), changed);
    r = book({QStringLiteral("--dir"), dir, QStringLiteral("restore"), backup, QStringLiteral("--replace")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(h.readAppFile("phone.dat"), saved);
    r = book({QStringLiteral("--dir"), dir, QStringLiteral("lookup"), QStringLiteral("1122221111")});
    // The number from the second import is no longer found, so the index was rebuilt from the
    // restored bytes.
    EXPECT_EQ(r.out, QStringLiteral("0\t-\n"));
}

TEST(BookToolE2e, RefusedInputsAndUsageErrorsLeaveThePhoneBookAlone)
{
    E2eHarness h;
    const QString dir = h.appDir();
    // Gives the phone book some content, so each check that a refused command left it alone
    // compares against non-empty bytes.
    ASSERT_EQ(
        book({QStringLiteral("--dir"), dir, QStringLiteral("import"), fixture("only-email.vcf")}).status, 0);
    const QByteArray before = h.readAppFile("phone.dat");
    const QString emptyFile = h.root() + QStringLiteral("/vazio.dat");
    const QString cutFile = h.root() + QStringLiteral("/cortado.dat");
    {
        QFile empty(emptyFile);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        QFile cut(cutFile);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // One byte short of a record, so restore must reject a size that is not a whole number of
        // records.
        cut.write(before.left(PhoneRecord::Size - 1));
    }

    // Status 1 is for input the tool read and refused, 2 for usage errors; each message is a
    // fragment expected in standard error. A .txt file with no --format fails as a usage error,
    // just as an unknown format does.
    const struct {
        QStringList args;
        int status;
        const char *message;
    } cases[] = {
        {{"import", fixture("not-a-vcard.vcf")}, 1, "nenhum cartão de contato"},
        {{"import", fixture("headers-only.csv")}, 1, "não tem nenhum contato"},
        {{"import", fixture("bad-rows.csv")}, 1, "linha 2: o telefone"},
        {{"import", fixture("missing.vcf")}, 1, "Não foi possível abrir o arquivo"},
        {{"restore", fixture("google.csv")}, 1, "não parece um backup"},
        {{"restore", emptyFile, "--replace"}, 1, "está vazio (0 bytes)"},
        {{"restore", cutFile, "--replace"}, 1, "(1063 bytes) não é múltiplo de 1064"},
        {{"import", fixture("google.csv"), "--format", "xls"}, 2, "formato desconhecido"},
        {{"import", h.root() + "/contatos.txt"}, 2, "formato desconhecido"},
        {{"import"}, 2, "espera um arquivo"},
        {{"apagar"}, 2, "comando desconhecido: apagar"},
        {{"list", "--jsn"}, 2, "opção desconhecida: jsn"},
        {{}, 2, "informe um comando"},
    };
    for (const auto &c : cases) {
        // --dir always comes first, so these cases also test commands given after options; the
        // empty case checks the message for a missing command.
        const BookRun r = book(QStringList {QStringLiteral("--dir"), dir} + c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(h.readAppFile("phone.dat"), before) << c.args.join(' ').toStdString();
    }
    // A --dir that does not exist is a usage error.
    const BookRun noFolder
        = book({QStringLiteral("--dir"), h.root() + QStringLiteral("/nada"), QStringLiteral("list")});
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_TRUE(noFolder.err.contains(QStringLiteral("não existe")));
    // --help succeeds without a --dir and prints its usage on standard output.
    const BookRun help = book({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Uso: duvcid-book")));
}

TEST(BookToolE2e, ChangesAreRefusedWhileTheProgramRunsOnTheFolder)
{
    E2eHarness h;
    const QString dir = h.appDir();
    ASSERT_EQ(
        book({QStringLiteral("--dir"), dir, QStringLiteral("import"), fixture("only-email.vcf")}).status, 0);
    const QString backup = h.root() + QStringLiteral("/agenda.dat");
    ASSERT_EQ(book({QStringLiteral("--dir"), dir, QStringLiteral("backup"), backup}).status, 0);
    const QByteArray before = h.readAppFile("phone.dat");

    // The simulator is started and its terminal link is stored before the program starts, so the
    // program runs against the simulated device.
    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    ASSERT_TRUE(h.startApp());
    // Running: it has set the device clock.
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.simReceived().size() >= 13; }, 15000));
    // The program's lock file must exist before the tool is tried, or the refusals below would
    // prove nothing.
    ASSERT_TRUE(QFile::exists(h.appFile(QStringLiteral(".duvcid.lock"))));

    // Both changing commands, import and restore, must be refused with status 2 and exactly this
    // message, and must leave phone.dat unchanged.
    for (const QStringList &change : {QStringList {QStringLiteral("import"), fixture("google.csv")},
             QStringList {QStringLiteral("restore"), backup}}) {
        const BookRun r = book(QStringList {QStringLiteral("--dir"), dir} + change);
        EXPECT_EQ(r.status, 2) << r.err.toStdString();
        EXPECT_EQ(r.err,
            QStringLiteral(
                "duvcid-book: o DuvCid está em execução na pasta %1. Feche o programa antes de alterar a "
                "agenda.\n")
                .arg(dir));
        EXPECT_EQ(h.readAppFile("phone.dat"), before);
    }
    // Reading works meanwhile.
    const BookRun listed = book({QStringLiteral("--dir"), dir, QStringLiteral("list")});
    EXPECT_EQ(listed.status, 0);
    // Plain list output is tab-separated; here the record has an e-mail as its name and nothing
    // after the last tab.
    EXPECT_EQ(listed.out, QStringLiteral("1\tvendas@padaria.example\t\n"));
    EXPECT_EQ(h.app().state(), QProcess::Running); // the program was not disturbed

    ::kill(h.app().processId(), SIGTERM);
    ASSERT_TRUE(h.app().waitForFinished(10000));
    // Once the program has ended, the same import is accepted and phone.dat grows.
    const BookRun after
        = book({QStringLiteral("--dir"), dir, QStringLiteral("import"), fixture("google.csv")});
    EXPECT_EQ(after.status, 0) << after.err.toStdString();
    EXPECT_GT(h.readAppFile("phone.dat").size(), before.size());
}
