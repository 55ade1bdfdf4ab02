#pragma once

#include <QString>

class Prompter;

// The program's shared open and save dialogs and their state, used by the phone-book backup
// and restore. They return the chosen path instead of an open file; the caller opens it.
struct FileDialogState {
    QString DefaultExt; // extension offered, with its point (".dat")
    QString DialogResult; // "0" proceed, "9" cancelled or refused, else the overwrite answer
    QString ChosenFile; // path picked in the last dialog
    QString TargetFile; // path the save goes to

    // Open dialog for a file with extension DefaultExt; true and ChosenFile set when one
    // was picked, false and DialogResult "9" on cancel.
    bool ReadFiles(Prompter &prompter, const QString &appDir);
    // Save dialog: refuses the program's own config.dvn and phone.dat, strips repeated
    // extensions (backup.dat.dat -> backup.dat, backup -> backup.dat), asks before
    // overwriting. True with TargetFile set, or false with DialogResult "9". Nothing is
    // deleted: the caller replaces the target as a whole.
    bool SaveFiles(Prompter &prompter, const QString &appDir);

private:
    QString filter() const;
};
