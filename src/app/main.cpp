#include "DuvCidVersion.h"
#include "app/ProgramState.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "app/widgets/DuvCid.h"
#include "common/Clock.h"
#include "common/ProgramDir.h"
#include "common/ProgramTitle.h"
#include "common/widgets/DialogPrompter.h"
#include "device/widgets/DesktopUrlOpener.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <unistd.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(ProgramTitle);
    QApplication::setApplicationName(ProgramTitle);
    QApplication::setApplicationVersion(QString::fromLatin1(DuvCidVersion::Text));
    QApplication::setQuitOnLastWindowClosed(false);
    // Lets the desktop match the window to its menu entry and icon (Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("duvcid"));

    // Standard dialogs (file, print, buttons) in Portuguese, like the program's own texts.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    const QString appDir = resolveProgramDir();

    // A second copy for the same directory ends at once, silently.
    SingleInstance instance(appDir);
    if (!instance.acquire())
        return 0;

    SystemClock clock;
    DialogPrompter prompter;
    DesktopUrlOpener opener;
    ProgramState state(appDir, clock, prompter, opener);
    DuvCid window(state);
    prompter.setParentWidget(&window);

    // The session ending the program runs the same shutdown as "Sair", also while a modal box
    // is open (its nested event loop still delivers the signal): then the process ends here.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &window, [&](int) {
        window.shutdown(true);
        instance.release();
        ::_exit(0);
    });

    window.Form_Load();
    const int status = QApplication::exec();
    window.shutdown();
    return status;
}
