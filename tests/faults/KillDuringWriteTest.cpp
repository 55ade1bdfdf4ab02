// A child process runs one file operation and is killed with SIGKILL part-way: at every step of
// the phone book's whole-file writer, and at moments spread over the operation's whole run.
// Afterwards each file the operation touches must hold either its old bytes or exactly the
// bytes the finished operation gives; none may be missing or cut.

#include "FaultSupport.h"

#include "common/Clock.h"
#include "device/DeviceController.h"
#include "phonebook/AtomicFileWriter.h"
#include "phonebook/PhoneBook.h"
#include "settings/ConfigFile.h"
#include "settings/ConfigRecord.h"
#include "settings/LiveSettings.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <time.h>

namespace {

struct Operation {
    const char *name;
    std::function<void(const QString &dir)> setUp; // puts the old files in place
    std::function<bool(const QString &dir)> run;
    QStringList files; // what the operation may change
    bool usesAtomicWriter; // its steps can be killed one by one through the writer's hook
};

// Test names and failure messages show the operation's name, not its bytes.
void PrintTo(const Operation &op, std::ostream *os)
{
    *os << op.name;
}

const QStringList Fonts = {QStringLiteral("Arial")};
constexpr int ContactsOld = 1500;
constexpr int ContactsNew = 1200;

void oldConfig(const QString &dir)
{
    QByteArray record(ConfigRecord::Length, ' ');
    ConfigRecord::Model.write(record, u"Vanta ID");
    ConfigRecord::Password.write(record, u"velha");
    ConfigRecord::UrlAddress.write(record, u"http://antigo.example/?n=");
    ConfigRecord::AuxCode.write(record, u"0123456789");
    ConfigRecord::RecDir.write(record, u"C:\\GRAVA");
    ConfigRecord::UserLevel.write(record, u"Senior");
    writeBytes(QDir(dir).filePath(QStringLiteral("config.dvn")), record);
}

bool saveConfig(const QString &dir)
{
    ConfigFile config(dir);
    LiveSettings settings;
    config.SETUP(settings, Fonts);
    settings.SettingsPassword = QStringLiteral("nova");
    settings.SiteBox = QStringLiteral("http://novo.example/cliente?numero=");
    settings.CbLinhas = QStringLiteral("08");
    return config.SaveCFG(settings);
}

void oldPhoneBook(const QString &dir)
{
    writeBytes(QDir(dir).filePath(QStringLiteral("phone.dat")),
        phoneBookBytes(ContactsOld, QStringLiteral("antigo")));
    PhoneBook book(dir);
    book.open();
    book.GeraRef();
}

QByteArray importText()
{
    QByteArray text;
    for (int n = 1; n <= ContactsNew; ++n)
        text += QStringLiteral("Importado %1;Fulano;Rua %1;;Campinas;SP;;;;;;;;1932%2\r\n")
                    .arg(n)
                    .arg(100000 + n)
                    .toLatin1();
    return text;
}

// 05 December 2026 14:07: the download file is 05121407.idc, which already holds calls.
const QDateTime DownloadTime(QDate(2026, 12, 5), QTime(14, 7, 30));
const QString DownloadName = QStringLiteral("05121407.idc");

bool runDownload(const QString &dir)
{
    LiveSettings settings;
    FixedClock clock(DownloadTime);
    ScriptedPrompter prompter;
    NullOutput output;
    DeviceController device(settings, clock, prompter, NameLookup::emptyPhoneBook(), dir, output);
    bool saved = false;
    QObject::connect(&device, &DeviceController::downloadSaved, [&saved](const QString &) { saved = true; });
    device.startDownload();
    QByteArray stream = "/";
    for (int n = 0; n < 4000; ++n)
        stream += "A23" + QByteArray::number(1133330000 + n) + "C05121407000130E";
    stream += "***";
    device.receive(stream);
    return saved;
}

const Operation Operations[] = {
    {"SaveConfig", oldConfig, saveConfig, {QStringLiteral("config.dvn")}, false},
    {"DeletePhoneRecord", oldPhoneBook,
        [](const QString &dir) {
            PhoneBook book(dir);
            return book.open() && book.deleteRecord(700);
        },
        {QStringLiteral("phone.dat")}, true},
    {"RestorePhoneBook", oldPhoneBook,
        [](const QString &dir) {
            PhoneBook book(dir);
            return book.open() && book.restore(phoneBookBytes(ContactsNew, QStringLiteral("backup")));
        },
        {QStringLiteral("phone.dat"), QStringLiteral("index.tmp")}, true},
    {"ImportPhoneBook",
        [](const QString &dir) {
            oldPhoneBook(dir);
            writeBytes(QDir(dir).filePath(QStringLiteral("contatos.txt")), importText());
        },
        [](const QString &dir) {
            PhoneBook book(dir);
            return book.open()
                && book.importText(QDir(dir).filePath(QStringLiteral("contatos.txt")), QStringLiteral(";"))
                       .ok;
        },
        {QStringLiteral("phone.dat"), QStringLiteral("index.tmp")}, true},
    {"RebuildIndex",
        [](const QString &dir) {
            oldPhoneBook(dir);
            // The book changed since the index was built.
            writeBytes(QDir(dir).filePath(QStringLiteral("phone.dat")),
                phoneBookBytes(ContactsNew, QStringLiteral("novo")));
        },
        [](const QString &dir) {
            PhoneBook book(dir);
            return book.open() && book.GeraRef();
        },
        {QStringLiteral("index.tmp")}, true},
    {"WriteDownloadFile",
        [](const QString &dir) {
            writeBytes(QDir(dir).filePath(DownloadName),
                "\"R\",\"11\",\"ND\",\"ND\",\"1133334444\",\"04-Dez\",\"10:00\",\"00:01:10\",\"-\"\r\n");
        },
        runDownload, {DownloadName}, false},
};

enum class KillAt { WriterStep, Moment };

// Runs op in a child and kills it: at the writer's step `at` (from 1), or `at` microseconds after
// the operation started. Returns false when the child could not be started.
bool runAndKill(const Operation &op, const QString &dir, KillAt how, qint64 at)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        ::close(ready[0]);
        if (how == KillAt::WriterStep) {
            auto steps = std::make_shared<qint64>(0);
            AtomicFileWriter::setFaultHook([steps, at](AtomicFileWriter::Step) {
                if (++*steps == at)
                    ::raise(SIGKILL);
                return true;
            });
        }
        const char go = 1;
        (void)!::write(ready[1], &go, 1);
        op.run(dir);
        ::_exit(0);
    }
    ::close(ready[1]);
    char go = 0;
    (void)!::read(ready[0], &go, 1);
    ::close(ready[0]);
    if (how == KillAt::Moment) {
        const timespec pause {time_t(at / 1000000), long(at % 1000000) * 1000};
        ::nanosleep(&pause, nullptr);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return true;
}

class KillDuringWrite : public ::testing::TestWithParam<Operation>
{
};

TEST_P(KillDuringWrite, LeavesEachFileOldOrNewNeverMissingOrCut)
{
    const Operation &op = GetParam();

    // The old and the new state, and how long the operation takes.
    TempAppDir reference;
    op.setUp(reference.path());
    const QMap<QString, QByteArray> before = snapshot(reference.path());
    qint64 writerSteps = 0;
    AtomicFileWriter::setFaultHook([&writerSteps](AtomicFileWriter::Step) {
        ++writerSteps;
        return true;
    });
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(op.run(reference.path()));
    const qint64 micros = qMax<qint64>(timer.nsecsElapsed() / 1000, 200);
    AtomicFileWriter::setFaultHook({});
    const QMap<QString, QByteArray> after = snapshot(reference.path());
    for (const QString &f : op.files)
        ASSERT_NE(before.value(f), after.value(f)) << f.toStdString() << ": the operation changes nothing";

    struct Trial {
        KillAt how;
        qint64 at;
    };
    QList<Trial> trials;
    if (op.usesAtomicWriter)
        for (qint64 step = 1; step <= writerSteps; ++step)
            trials.append({KillAt::WriterStep, step});
    constexpr int Moments = 24;
    for (int i = 0; i < Moments; ++i)
        trials.append({KillAt::Moment, micros * 2 * i / Moments}); // a forked child runs slower at first

    int keptOld = 0, gotNew = 0;
    for (const Trial &trial : std::as_const(trials)) {
        TempAppDir dir;
        op.setUp(dir.path());
        ASSERT_TRUE(runAndKill(op, dir.path(), trial.how, trial.at));
        bool allNew = true;
        for (const QString &f : op.files) {
            const std::string where = f.toStdString()
                + (trial.how == KillAt::WriterStep ? " at writer step " : " at µs ")
                + std::to_string(trial.at);
            ASSERT_TRUE(dir.exists(f)) << where << ": missing";
            const QByteArray now = dir.read(f);
            EXPECT_TRUE(now == before.value(f) || now == after.value(f))
                << where << ": " << now.size() << " bytes, neither the old " << before.value(f).size()
                << " nor the new " << after.value(f).size();
            allNew = allNew && now == after.value(f);
        }
        ++(allNew ? gotNew : keptOld);
    }
    // Not asserted (timing varies), but shows that the kills fell before and after the end.
    RecordProperty("killed_before_end", keptOld);
    RecordProperty("killed_after_end", gotNew);
}

INSTANTIATE_TEST_SUITE_P(Operations, KillDuringWrite, ::testing::ValuesIn(Operations),
    [](const ::testing::TestParamInfo<Operation> &info) { return std::string(info.param.name); });

} // namespace
