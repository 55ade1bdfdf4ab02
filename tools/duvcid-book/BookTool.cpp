/*
 * Implements the phone-book command-line tool. run parses the options, checks each command's
 * argument count and the --database and --dir values, and then routes the command one of two ways.
 * With --database, every command except the two copies runs on the server's phone book, which is
 * opened with its number index in a fresh temporary folder, and runOn dispatches it to the shared
 * helpers. Without --database, the per-command methods open phone.dat in the program folder and
 * call the same helpers. import, restore and copy-from-server hold the folder's single-instance
 * lock, and every method returns Ok, Refused or UsageError.
 */
#include "BookTool.h"

#include "BookMessages.h"
#include "app/SingleInstance.h"
#include "common/ProgramDir.h"
#include "phonebook/AtomicFileWriter.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneBookFile.h"
#include "phonebook/exchange/ContactExport.h"
#include "phonebook/exchange/ContactImport.h"
#include "phonebook/exchange/PhoneDigits.h"
#include "phonedb/ConnectionString.h"
#include "phonedb/DatabaseFailure.h"
#include "phonedb/DatabaseSettings.h"
#include "phonedb/DatabaseStoreFactory.h"
#include "phonedb/PhoneBookCopy.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace Msg = BookMessages;

namespace {

using F = PhoneRecord::Field;

QString jsonString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out.append(u'"');
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out.append(QLatin1String("\\\""));
            break;
        case '\\':
            out.append(QLatin1String("\\\\"));
            break;
        case '\n':
            out.append(QLatin1String("\\n"));
            break;
        case '\r':
            out.append(QLatin1String("\\r"));
            break;
        case '\t':
            out.append(QLatin1String("\\t"));
            break;
        default:
            if (c.unicode() < 0x20)
                out.append(QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')));
            else
                out.append(c);
        }
    }
    out.append(u'"');
    return out;
}

// Phone slots 1 to 6 in order, with the empty ones left out.
QStringList phonesOf(const PhoneRecord &r)
{
    QStringList phones;
    for (int k = 1; k <= 6; ++k)
        if (!r.phone(k).isEmpty())
            phones.append(r.phone(k));
    return phones;
}

// A record with every field empty counts as no contact, and listing skips it.
bool isBlank(const PhoneRecord &r)
{
    for (const QString &f : r.fields)
        if (!f.isEmpty())
            return false;
    return true;
}

QString contactJson(int record, const PhoneRecord &r)
{
    // Fixed key order of the JSON line. The phones and obs are appended after these.
    static const struct {
        const char *key;
        F field;
    } keys[] = {{"nome", F::Nome}, {"contato", F::Contato}, {"endereco", F::Endereco}, {"bairro", F::Bairro},
        {"cidade", F::Cidade}, {"uf", F::Uf}, {"cep", F::Cepe}, {"cnpj", F::Cnpj}, {"ie", F::Iest},
        {"diversos", F::Divers}, {"homepage", F::Homepage}, {"email1", F::Mail1}, {"email2", F::Mail2}};
    // The result has the shape {"record":3,"nome":"...",...,"fones":["..."],"obs":"..."}, all on
    // one line.
    QString line = QStringLiteral("{\"record\":%1").arg(record);
    for (const auto &k : keys)
        line += QStringLiteral(",\"%1\":%2").arg(QLatin1String(k.key), jsonString(r[k.field]));
    QStringList phones;
    for (const QString &p : phonesOf(r))
        phones.append(jsonString(p));
    line += QStringLiteral(",\"fones\":[%1]").arg(phones.join(u','));
    line += QStringLiteral(",\"obs\":%1}").arg(jsonString(r[F::Obs]));
    return line;
}

ContactFormat formatFor(const QString &path, const QString &name)
{
    // An explicit --format always wins over the file's extension.
    return name.isEmpty() ? ContactFormats::fromPath(path) : ContactFormats::fromName(name);
}

bool hasPhoneBook(const QString &appDir)
{
    // Only a regular file counts; a folder named phone.dat does not.
    return QFileInfo(programFile(appDir, QStringLiteral("phone.dat"))).isFile();
}

// The password of the program's settings when they name the same server, database and user;
// otherwise none, and libpq looks in ~/.pgpass (or the file PGPASSFILE names).
QString passwordFromSettings(const DatabaseParams &wanted)
{
    const DatabaseParams stored = DatabaseSettings::load().params;
    // Only these four fields are compared; any other connection setting may differ.
    const bool same = stored.host == wanted.host && stored.port == wanted.port
        && stored.database == wanted.database && stored.user == wanted.user;
    return same ? stored.password : QString();
}

} // namespace

BookTool::BookTool(QTextStream &out, QTextStream &err)
    : m_out(out)
    , m_err(err)
{
}

int BookTool::usageError(const QString &message)
{
    m_err << message << '\n';
    return UsageError;
}

int BookTool::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Options may follow the command and its file, as in "export a.vcf --format csv".
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption dirOption(QStringLiteral("dir"), QString(), QStringLiteral("pasta"));
    const QCommandLineOption formatOption(QStringLiteral("format"), QString(), QStringLiteral("formato"));
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    const QCommandLineOption helpOption(QStringList {QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption databaseOption(QStringLiteral("database"), QString(), QStringLiteral("conexao"));
    const QCommandLineOption replaceOption(QStringLiteral("replace"));
    parser.addOptions({dirOption, formatOption, jsonOption, helpOption, databaseOption, replaceOption});
    // parse expects a program name first, which is prepended here.
    if (!parser.parse(QStringList {QStringLiteral("duvcid-book")} + arguments)) {
        // An unknown option is reported by name, and only the first one. Other parse errors are
        // reported with the parser's text.
        if (!parser.unknownOptionNames().isEmpty())
            return usageError(Msg::UnknownOption.arg(parser.unknownOptionNames().first()));
        return usageError(Msg::BadOptions.arg(parser.errorText()));
    }
    // --help wins over any command and ends with Ok.
    if (parser.isSet(helpOption)) {
        m_out << Msg::Usage;
        return Ok;
    }
    const QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        m_err << Msg::NoCommand << '\n';
        return UsageError;
    }
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    static const QStringList fileCommands = {QStringLiteral("import"), QStringLiteral("export"),
        QStringLiteral("backup"), QStringLiteral("restore")};
    // Each count check matches only its own known commands. Any other name falls through to the
    // UnknownCommand check below.
    if (fileCommands.contains(command) && rest.size() != 1)
        return usageError(Msg::WrongArguments.arg(command, Msg::OneFile));
    if (command == QLatin1String("lookup") && rest.size() != 1)
        return usageError(Msg::WrongArguments.arg(command, Msg::OneNumber));
    if (command == QLatin1String("list") && !rest.isEmpty())
        return usageError(Msg::WrongArguments.arg(command, Msg::NoArguments));
    static const QStringList serverCommands
        = {QStringLiteral("copy-to-server"), QStringLiteral("copy-from-server")};
    if (serverCommands.contains(command) && !rest.isEmpty())
        return usageError(Msg::WrongArguments.arg(command, Msg::NoArguments));
    if (!fileCommands.contains(command) && !serverCommands.contains(command)
        && command != QLatin1String("lookup") && command != QLatin1String("list"))
        return usageError(Msg::UnknownCommand.arg(command));
    std::optional<DatabaseParams> server;
    // Once given, the connection string is checked for every command, not only the ones that use
    // the server.
    if (parser.isSet(databaseOption)) {
        QString why;
        server = ConnectionString::parse(parser.value(databaseOption), &why);
        if (!server)
            return usageError(Msg::BadDatabase.arg(why));
        server->password = passwordFromSettings(*server);
    } else if (serverCommands.contains(command)) {
        return usageError(Msg::NeedsDatabase.arg(command));
    }

    QString appDir;
    // A --dir must name an existing folder and is made absolute; otherwise resolveProgramDir
    // supplies the folder. It is resolved even when the server branch below does not use it.
    if (parser.isSet(dirOption)) {
        appDir = parser.value(dirOption);
        if (!QFileInfo(appDir).isDir())
            return usageError(Msg::NoFolder.arg(appDir));
        appDir = QFileInfo(appDir).absoluteFilePath();
    } else {
        appDir = resolveProgramDir();
    }

    const QString format = parser.value(formatOption);
    const bool json = parser.isSet(jsonOption);
    if (server && !serverCommands.contains(command)) {
        // The server's phone book is shared by the running desks: the program folder is not
        // touched, and the number index is built in a folder of this run's own.
        // What can be refused without the server is refused first.
        const QString argument = rest.value(0);
        if ((command == QLatin1String("import") || command == QLatin1String("export"))
            && formatFor(argument, format) == ContactFormat::Unknown)
            return usageError(Msg::UnknownFormat.arg(argument));
        if (command == QLatin1String("lookup") && PhoneDigits::normalize(argument).isEmpty())
            return usageError(Msg::NotANumber.arg(argument));
        QByteArray backup;
        if (command == QLatin1String("restore")) {
            if (const int status = readBackup(argument, &backup); status != Ok)
                return status;
        }
        // The temporary folder, and the index built in it, last only until the end of this branch.
        QTemporaryDir indexDir;
        if (!indexDir.isValid()) {
            m_err << Msg::CannotOpenServer.arg(indexDir.errorString()) << '\n';
            return Refused;
        }
        std::unique_ptr<PhoneBook> book = openServerBook(*server, indexDir.path());
        if (!book)
            return Refused;
        const int status = runOn(*book, command, argument, format, json, backup, parser.isSet(replaceOption));
        // The book, and the server store it owns, is closed before indexDir removes its folder.
        book.reset();
        return status;
    }
    // Local dispatch. list is the only command left at the end, since run has already refused
    // unknown names.
    if (command == QLatin1String("import"))
        return importFile(appDir, rest.first(), format);
    if (command == QLatin1String("export"))
        return exportFile(appDir, rest.first(), format);
    if (command == QLatin1String("backup"))
        return backup(appDir, rest.first());
    if (command == QLatin1String("restore"))
        return restore(appDir, rest.first(), parser.isSet(replaceOption));
    if (command == QLatin1String("lookup"))
        return lookup(appDir, rest.first(), json);
    if (command == QLatin1String("copy-to-server"))
        return copyToServer(appDir, *server, parser.isSet(replaceOption));
    if (command == QLatin1String("copy-from-server"))
        return copyFromServer(appDir, *server);
    return list(appDir, json);
}

std::unique_ptr<PhoneBookStore> BookTool::openServerStore(const DatabaseParams &params)
{
    // The connection first, so a failure is told by its reason.
    if (const DatabaseFailure::Result test = DatabaseFailure::check(params); !test.worked()) {
        m_err << Msg::ConnectionFailed.arg(test.text) << '\n';
        return nullptr;
    }
    QString error;
    std::unique_ptr<PhoneBookStore> store = openDatabaseStore(params, &error);
    if (!store)
        m_err << Msg::CannotOpenServer.arg(error) << '\n';
    // A null result always means a message has already been written, so callers only return
    // Refused.
    return store;
}

std::unique_ptr<PhoneBook> BookTool::openServerBook(const DatabaseParams &params, const QString &indexDir)
{
    std::unique_ptr<PhoneBookStore> store = openServerStore(params);
    if (!store)
        return nullptr;
    // The store is moved into the book, which keeps its index files in indexDir.
    auto book = std::make_unique<PhoneBook>(indexDir, std::move(store));
    if (!book->open()) {
        m_err << Msg::CannotOpenServer.arg(book->errorString()) << '\n';
        return nullptr;
    }
    return book;
}

int BookTool::runOn(PhoneBook &book, const QString &command, const QString &argument,
    const QString &formatName, bool json, const QByteArray &backup, bool replace)
{
    if (command == QLatin1String("import"))
        return importInto(book, argument, formatFor(argument, formatName));
    // Export walks the store directly, up to the record count of the opened book.
    if (command == QLatin1String("export"))
        return exportFrom(book.store(), book.state.RecordCount, argument, formatFor(argument, formatName));
    if (command == QLatin1String("backup"))
        return backupOf(book, argument);
    if (command == QLatin1String("restore"))
        return restoreInto(book, argument, backup, replace);
    if (command == QLatin1String("lookup")) {
        // The index of this run's own folder is built from the server's records first.
        if (!book.GeraRef()) {
            m_err << Msg::ReadFailed.arg(book.errorString()) << '\n';
            return Refused;
        }
        return lookupIn(&book, argument, json);
    }
    return listOf(book, json);
}

int BookTool::importFile(const QString &appDir, const QString &path, const QString &formatName)
{
    const ContactFormat format = formatFor(path, formatName);
    if (format == ContactFormat::Unknown)
        return usageError(Msg::UnknownFormat.arg(path));
    // The program must not hold phone.dat open while it is replaced; the lock also keeps a
    // copy from starting until the import is over.
    SingleInstance lock(appDir);
    if (!lock.acquire())
        return usageError(Msg::Locked.arg(appDir));
    PhoneBook book(appDir);
    book.open();
    const int status = importInto(book, path, format);
    // The lock is released explicitly once the import is over.
    lock.release();
    return status;
}

int BookTool::importInto(PhoneBook &book, const QString &path, ContactFormat format)
{
    const ImportSummary summary = ContactImport::importFile(book, path, format);
    m_err << summary.text() << '\n';
    // Any refused entry makes the run Refused even if the rest was imported. The summary is
    // printed either way.
    return summary.ok && summary.refused.isEmpty() ? Ok : Refused;
}

int BookTool::exportFile(const QString &appDir, const QString &path, const QString &formatName)
{
    const ContactFormat format = formatFor(path, formatName);
    if (format == ContactFormat::Unknown)
        return usageError(Msg::UnknownFormat.arg(path));
    PhoneBook book(appDir);
    int count = 0;
    // Without phone.dat nothing is opened, and the export is asked for zero records.
    if (hasPhoneBook(appDir)) {
        book.open();
        count = book.state.RecordCount;
    }
    return exportFrom(book.store(), count, path, format);
}

int BookTool::exportFrom(PhoneBookStore &store, int count, const QString &path, ContactFormat format)
{
    const ContactExport::Result result = ContactExport::exportTo(store, count, path, format);
    if (!result.ok) {
        m_err << result.error << '\n';
        return Refused;
    }
    m_err << Msg::Exported.arg(result.contacts).arg(path) << '\n';
    return Ok;
}

int BookTool::list(const QString &appDir, bool json)
{
    // A folder without phone.dat lists nothing and still succeeds.
    if (!hasPhoneBook(appDir))
        return Ok;
    PhoneBook book(appDir);
    book.open();
    return listOf(book, json);
}

int BookTool::listOf(PhoneBook &book, bool json)
{
    // The callback returns true to go on through every record. n is the record number, which both
    // output forms print. The text form is the number, a tab, the name, a tab, and the phones
    // joined by spaces.
    const bool read = book.store().forEachRecord(book.state.RecordCount, [&](int n, QByteArrayView bytes) {
        const PhoneRecord r = PhoneRecord::fromBytes(bytes.toByteArray());
        if (isBlank(r))
            return true;
        if (json)
            m_out << contactJson(n, r) << '\n';
        else
            m_out << n << '\t' << r[F::Nome] << '\t' << phonesOf(r).join(u' ') << '\n';
        return true;
    });
    // A server lost halfway must not pass for a shorter phone book.
    if (!read) {
        m_err << Msg::ReadFailed.arg(book.store().errorString()) << '\n';
        return Refused;
    }
    return Ok;
}

int BookTool::lookup(const QString &appDir, const QString &written, bool json)
{
    // Without phone.dat the lookup still answers, with record 0 and the name "-".
    if (!hasPhoneBook(appDir))
        return lookupIn(nullptr, written, json);
    PhoneBook book(appDir);
    book.open();
    return lookupIn(&book, written, json);
}

int BookTool::lookupIn(PhoneBook *book, const QString &written, bool json)
{
    const QString number = PhoneDigits::normalize(written);
    // A number with no digits is a usage error rather than a refusal.
    if (number.isEmpty())
        return usageError(Msg::NotANumber.arg(written));
    int record = 0;
    QString name = QStringLiteral("-");
    if (book) {
        // The search is driven through the book state: the number goes in before PhoneProcura, and
        // the name and record are read back after it.
        book->state.LookupNumber = number;
        book->PhoneProcura();
        name = book->state.LookupName;
        // Only a ScanRecord within the record count is reported; otherwise the record stays 0.
        if (book->state.ScanRecord <= book->state.RecordCount)
            record = book->state.ScanRecord;
    }
    // JSON output has the form {"number":"...","record":0,"nome":"-"}.
    if (json)
        m_out << QStringLiteral("{\"number\":%1,\"record\":%2,\"nome\":%3}")
                     .arg(jsonString(number))
                     .arg(record)
                     .arg(jsonString(name))
              << '\n';
    else
        m_out << record << '\t' << name << '\n';
    return Ok;
}

int BookTool::backup(const QString &appDir, const QString &path)
{
    const QString phoneDat = programFile(appDir, QStringLiteral("phone.dat"));
    if (!hasPhoneBook(appDir)) {
        m_err << Msg::NoPhoneBook.arg(appDir) << '\n';
        return Refused;
    }
    // Refuses a target whose absolute path is phone.dat's own. Symlinks are not resolved.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(phoneDat).absoluteFilePath())
        return usageError(Msg::SameFile.arg(path));
    // No lock is taken, since backup only reads phone.dat.
    PhoneBook book(appDir);
    book.open();
    return backupOf(book, path);
}

int BookTool::backupOf(PhoneBook &book, const QString &path)
{
    // A phone book that cannot be read makes no backup: an empty one would restore as an empty
    // phone book.
    const std::optional<QByteArray> read = book.store().readAll();
    if (!read) {
        m_err << Msg::BackupFailed.arg(path, book.store().errorString()) << '\n';
        return Refused;
    }
    const QByteArray &content = *read;
    AtomicFileWriter writer(path);
    // open, write and commit run in that order, and the first one that fails stops the chain and
    // its error text is reported.
    if (!(writer.open() && writer.write(content) && writer.commit())) {
        m_err << Msg::BackupFailed.arg(path, writer.errorString()) << '\n';
        return Refused;
    }
    m_err << Msg::BackupDone.arg(content.size() / PhoneRecord::Size).arg(path) << '\n';
    return Ok;
}

int BookTool::restore(const QString &appDir, const QString &path, bool replace)
{
    const QString phoneDat = programFile(appDir, QStringLiteral("phone.dat"));
    // The same-file check comes first. The lock is then held while the backup is read and the book
    // is opened and replaced.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(phoneDat).absoluteFilePath())
        return usageError(Msg::SameFile.arg(path));
    SingleInstance lock(appDir);
    if (!lock.acquire())
        return usageError(Msg::Locked.arg(appDir));
    QByteArray content;
    if (const int status = readBackup(path, &content); status != Ok)
        return status;
    PhoneBook book(appDir);
    book.open();
    return restoreInto(book, path, content, replace);
}

int BookTool::readBackup(const QString &path, QByteArray *content)
{
    // The file is refused if it cannot be opened, cannot be fully read, is empty or is not a whole
    // number of records, in that order of checks.
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        m_err << Msg::RestoreCannotRead.arg(path, source.errorString()) << '\n';
        return Refused;
    }
    *content = source.readAll();
    if (source.error() != QFileDevice::NoError) {
        m_err << Msg::RestoreCannotRead.arg(path, source.errorString()) << '\n';
        return Refused;
    }
    // An empty phone book is made by deleting: restoring nothing would delete every contact.
    if (content->isEmpty()) {
        m_err << Msg::EmptyBackup.arg(path) << '\n';
        return Refused;
    }
    // A file that cannot be a phone.dat (cut, or another file given by mistake) is refused.
    if (content->size() % PhoneRecord::Size != 0) {
        m_err << Msg::NotABackup.arg(path).arg(content->size()) << '\n';
        return Refused;
    }
    return Ok;
}

int BookTool::restoreInto(PhoneBook &book, const QString &path, const QByteArray &content, bool replace)
{
    // The count and the mark of one moment: on the server, a contact added at another desk
    // after it refuses the replacement.
    QByteArray mark;
    // A negative count means the book could not be read. The mark is read together with the count.
    const int contacts = book.contactCount(&mark);
    if (contacts < 0) {
        m_err << Msg::ReadFailed.arg(book.errorString()) << '\n';
        return Refused;
    }
    if (contacts > 0 && !replace) {
        // An empty file path selects the wording that warns about the shared server.
        const bool shared = book.store().filePath().isEmpty();
        m_err << (shared ? Msg::RestoreNeedsReplaceShared : Msg::RestoreNeedsReplace).arg(contacts) << '\n';
        return Refused;
    }
    // The mark read with the count is passed on to the restore.
    if (!book.restore(content, mark)) {
        m_err << Msg::RestoreFailed.arg(book.errorString()) << '\n';
        return Refused;
    }
    m_err << Msg::Restored.arg(path).arg(content.size() / PhoneRecord::Size) << '\n';
    return Ok;
}

int BookTool::copyToServer(const QString &appDir, const DatabaseParams &params, bool replace)
{
    // phone.dat is only read here, so no lock is taken. The server is contacted only after the
    // local file is found.
    if (!hasPhoneBook(appDir)) {
        m_err << Msg::NoPhoneBook.arg(appDir) << '\n';
        return Refused;
    }
    std::unique_ptr<PhoneBookStore> server = openServerStore(params);
    if (!server)
        return Refused;
    PhoneBookFile phoneDat(programFile(appDir, QStringLiteral("phone.dat")));
    if (!phoneDat.open()) {
        m_err << Msg::CopyFailed.arg(phoneDat.errorString()) << '\n';
        return Refused;
    }
    const PhoneBookCopy::Result r = PhoneBookCopy::copy(phoneDat, *server, replace);
    if (!r.ok()) {
        m_err << Msg::CopyFailed.arg(r.message) << '\n';
        // The --replace hint is added only when the copy stopped because the server already had
        // contacts.
        if (r.outcome == PhoneBookCopy::Result::Outcome::TargetNotEmpty)
            m_err << Msg::UseReplace << '\n';
        return Refused;
    }
    m_err << r.message << '\n';
    return Ok;
}

int BookTool::copyFromServer(const QString &appDir, const DatabaseParams &params)
{
    // phone.dat is replaced: not under a running program.
    SingleInstance lock(appDir);
    if (!lock.acquire())
        return usageError(Msg::Locked.arg(appDir));
    std::unique_ptr<PhoneBookStore> server = openServerStore(params);
    if (!server)
        return Refused;
    // The inner scope closes phone.dat once the copy ends, before the book is opened again to
    // rebuild the index.
    PhoneBookCopy::Result r;
    {
        PhoneBookFile phoneDat(programFile(appDir, QStringLiteral("phone.dat")));
        if (!phoneDat.open()) {
            m_err << Msg::CopyFailed.arg(phoneDat.errorString()) << '\n';
            return Refused;
        }
        // Replacing is always allowed in this direction: phone.dat is overwritten by the server's
        // book.
        r = PhoneBookCopy::copy(*server, phoneDat, true);
    }
    if (!r.ok()) {
        m_err << Msg::CopyFailed.arg(r.message) << '\n';
        return Refused;
    }
    // index.tmp follows the new phone.dat before the program opens it again.
    PhoneBook book(appDir);
    book.open();
    book.GeraRef();
    m_err << r.message << '\n';
    return Ok;
}
