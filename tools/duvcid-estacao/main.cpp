// duvcid-estacao: the program without windows, for a PC that only records the calls (started
// by systemd or by hand). Exit status: 0 ended by a signal, 2 usage, 3 the folder is in use.
#include "ServiceLog.h"
#include "StationMessages.h"
#include "StationService.h"

#include "DuvCidVersion.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "common/ProgramDir.h"
#include "common/ProgramTitle.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

namespace {

enum ExitStatus { Ended = 0, UsageError = 2, FolderInUse = 3 };

QString signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    }
    return QString::number(signalNumber);
}

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The same names as the desktop program: the same settings store and, without --dir, the
    // same program folder.
    QCoreApplication::setOrganizationName(ProgramTitle);
    QCoreApplication::setApplicationName(ProgramTitle);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(DuvCidVersion::Text));

    QCommandLineParser parser;
    const QCommandLineOption dirOption(QStringLiteral("dir"), QString(), QStringLiteral("pasta"));
    const QCommandLineOption helpOption(QStringList {QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(QStringList {QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({dirOption, helpOption, versionOption});
    // A failed parse or any leftover word is a usage error; when the parser has no error text, the
    // stray words joined by spaces are reported instead, so "duvcid-estacao foo bar" reports "foo
    // bar" and exits with 2.
    if (!parser.parse(QCoreApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        const QString why
            = parser.errorText().isEmpty() ? parser.positionalArguments().join(u' ') : parser.errorText();
        printError(StationMessages::BadOptions.arg(why));
        std::fputs(qUtf8Printable(StationMessages::Usage), stderr);
        return UsageError;
    }
    // Help and version are checked only after a clean parse, so "--help extra" still ends with
    // status 2.
    if (parser.isSet(helpOption)) {
        std::fputs(qUtf8Printable(StationMessages::Usage), stdout);
        return Ended;
    }
    if (parser.isSet(versionOption)) {
        std::printf("duvcid-estacao %s\n", DuvCidVersion::Text);
        return Ended;
    }

    QString appDir;
    if (parser.isSet(dirOption)) {
        // A relative --dir is resolved against the working directory; a path that is missing or is
        // a file stops here with status 2, before the folder lock is tried.
        appDir = QFileInfo(parser.value(dirOption)).absoluteFilePath();
        if (!QFileInfo(appDir).isDir()) {
            printError(StationMessages::NoFolder.arg(appDir));
            return UsageError;
        }
    } else {
        appDir = resolveProgramDir();
    }

    // One copy per program folder, the desktop program included.
    SingleInstance instance(appDir);
    // The refusal goes through ServiceLog rather than stderr, and status 3 is returned before any
    // service object exists.
    if (!instance.acquire()) {
        ServiceLog::line(StationMessages::AlreadyRunning.arg(appDir));
        return FolderInUse;
    }

    int status = Ended;
    {
        StationService service(appDir);
        TerminationSignals termination;
        // QCoreApplication::quit ends exec with 0, so a signal leads to shutdown below and exit
        // status 0.
        QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [](int signalNumber) {
            ServiceLog::line(StationMessages::Stopping.arg(signalName(signalNumber)));
            QCoreApplication::quit();
        });
        service.start();
        status = QCoreApplication::exec();
        // Runs after the event loop has returned, so the closing work happens whether the loop
        // ended by a signal or otherwise.
        service.shutdown();
    }
    instance.release();
    return status;
}
