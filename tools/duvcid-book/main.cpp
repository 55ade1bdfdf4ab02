#include "BookTool.h"

#include "common/ProgramTitle.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The same names as the program, so that without --dir the same per-user folder is used.
    QCoreApplication::setOrganizationName(ProgramTitle);
    QCoreApplication::setApplicationName(ProgramTitle);
    QTextStream out(stdout);
    QTextStream err(stderr);
    BookTool tool(out, err);
    const int status = tool.run(QCoreApplication::arguments().mid(1));
    out.flush();
    err.flush();
    return status;
}
