#pragma once

#include "help/widgets/HelpFiles.h"

#include <QWidget>

class QLabel;

// The about window: the program and its version, who distributes it and how to reach them (from
// the distributor's file, shown only when there is one), and where this copy keeps its data.
class Cidinfo final : public QWidget
{
    Q_OBJECT

public:
    // appDir: the program directory; settingsStore: the file of the serial settings store.
    Cidinfo(const QString &appDir, const QString &settingsStore,
        const HelpFiles::DistributorInfo &distributor, QWidget *parent = nullptr);

    // The program's own logo, drawn, at the given size.
    static QPixmap logo(int size);

private:
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *AboutText = nullptr;
    QLabel *AboutText1Web = nullptr;
    QLabel *AboutText1Mail = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *lblDistributor = nullptr;
    QLabel *lblWarning = nullptr;
    QLabel *Programador = nullptr;
    QLabel *dataDir = nullptr;
};

// "Ajuda" -> "Informações sobre o programa" (INFO): shows the about window, not modal; while it
// is open a second click brings it to the front instead of opening another.
Cidinfo *INFO_Click(const QString &appDir, QWidget *parent = nullptr);
