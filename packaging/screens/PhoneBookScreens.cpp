// Pictures of the phone-book windows for the README: the editor on a contact and the listing,
// drawn offscreen from a phone.dat. Usage: duvcid_screens <phone.dat> <output folder>
#include "common/widgets/DialogPrompter.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/SharedFileDialogs.h"
#include "phonebook/widgets/Cidcadastro.h"
#include "phonebook/widgets/Funcoes.h"
#include "settings/LiveSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

bool save(QWidget *window, const QString &path)
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    return window->grab().save(path, "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: duvcid_screens <phone.dat> <output folder>\n");
        return 2;
    }
    QTemporaryDir appDir;
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), appDir.filePath(QStringLiteral("phone.dat")))) {
        std::fprintf(stderr, "duvcid_screens: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    out.mkpath(QStringLiteral("."));

    PhoneBook book(appDir.path());
    book.open();
    LiveSettings settings;
    DialogPrompter prompter;
    FileDialogState dialogs;
    Cidcadastro editor(book, settings, prompter, dialogs);
    editor.Cadastro_Click();
    // A search with its result list, as a user sees it after "Pesquisar".
    editor.NomeSearch()->setText(QStringLiteral("Far"));
    editor.Pesquisar_Click();
    bool ok = save(&editor, out.filePath(QStringLiteral("phone-book.png")));
    editor.mnu_List_Click();
    ok = ok && editor.listing()
        && save(editor.listing(), out.filePath(QStringLiteral("phone-book-listing.png")));
    if (!ok) {
        std::fprintf(stderr, "duvcid_screens: cannot write the pictures in %s\n", argv[2]);
        return 1;
    }
    return 0;
}
