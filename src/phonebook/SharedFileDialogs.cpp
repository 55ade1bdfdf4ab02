/*
 * Shows the open and save dialogs through a Prompter and records the outcome in DialogResult codes
 * and the chosen paths. SaveFiles repeats its dialog: refusing to overwrite sets "2" and asks
 * again, and only an empty choice or a refused name ends it with "9".
 */
#include "phonebook/SharedFileDialogs.h"

#include "common/Prompter.h"
#include "phonebook/PhoneMessages.h"

#include <QFileInfo>

namespace {
bool isProtected(const QString &path)
{
    const QString title = QFileInfo(path).fileName();
    // Only the file name is compared, case-sensitively, whatever directory it is in.
    return title == u"config.dvn" || title == u"phone.dat";
}
} // namespace

QString FileDialogState::filter() const
{
    return QStringLiteral("Arquivos (*%1) (*%1)").arg(DefaultExt);
}

bool FileDialogState::ReadFiles(Prompter &prompter, const QString &appDir)
{
    DialogResult = QStringLiteral("0");
    const QString chosen = prompter.openFile(PhoneBookMessages::OpenDialogTitle, appDir, filter()).trimmed();
    if (chosen.isEmpty()) {
        DialogResult = QStringLiteral("9");
        return false;
    }
    ChosenFile = chosen;
    return true;
}

bool FileDialogState::SaveFiles(Prompter &prompter, const QString &appDir)
{
    for (;;) {
        DialogResult = QStringLiteral("0");
        const QString chosen = prompter.saveFile(PhoneBookMessages::SaveDialogTitle, appDir, filter());
        if (chosen.isEmpty()) {
            DialogResult = QStringLiteral("9");
            return false;
        }
        ChosenFile = chosen;
        QString base = chosen;
        // "backup.dat.dat" is chopped twice to "backup" before ".dat" is added once; the emptiness
        // check stops the loop, since every string ends with an empty string.
        while (!DefaultExt.isEmpty() && base.endsWith(DefaultExt))
            base.chop(DefaultExt.size());
        TargetFile = base + DefaultExt;
        // The name typed and the name written ("phone" + ".dat") are both checked.
        if (isProtected(chosen) || isProtected(TargetFile)) {
            DialogResult = QStringLiteral("9");
            prompter.beep();
            prompter.warn(PhoneBookMessages::RefusedTarget);
            return false;
        }
        if (!QFileInfo::exists(TargetFile))
            return true;
        if (prompter.askOkCancel(PhoneBookMessages::OverwriteQuestion.arg(TargetFile))) {
            DialogResult = QStringLiteral("1");
            return true;
        }
        DialogResult = QStringLiteral("2");
    }
}
