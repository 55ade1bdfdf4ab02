// Starts ("start <state file>") or stops ("stop <state file>") the PostgreSQL server that the
// database tests of one ctest run share, so each test process does not pay for initdb.
#include "PostgresServer.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: postgres_fixture start|stop <state file>\n");
        return 2;
    }
    const QString stateFile = args.at(2);
    if (args.at(1) == QLatin1String("stop"))
        return PostgresServer::stopSaved(stateFile) ? 0 : 1;
    PostgresServer::stopSaved(stateFile); // a server left by an interrupted run
    PostgresServer server;
    server.keepFolder();
    if (!server.start() || !server.save(stateFile)) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("PostgreSQL for the tests on 127.0.0.1:%d\n", server.port());
    std::fflush(stdout);
    // The server runs on by itself; this object must not stop it on the way out.
    std::quick_exit(0);
}
