#pragma once

#include <QWidget>

class QLabel;

// The about window: who distributes the program, how to reach them, and where this copy keeps
// its data. Created when shown, closed with the window's close button.
class Cidinfo final : public QWidget
{
    Q_OBJECT

public:
    // appDir: the program directory; settingsStore: the file of the serial settings store.
    Cidinfo(const QString &appDir, const QString &settingsStore, QWidget *parent = nullptr);

    // The program's own logo, drawn, at the given size.
    static QPixmap logo(int size);

private:
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *AboutText = nullptr;
    QLabel *AboutText1Web = nullptr;
    QLabel *AboutText1Mail = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *lblWarning = nullptr;
    QLabel *Programador = nullptr;
    QLabel *dataDir = nullptr;
};

// "Ajuda" -> "Informações sobre o programa" (INFO): shows a new about window, not modal.
Cidinfo *INFO_Click(const QString &appDir, QWidget *parent = nullptr);
