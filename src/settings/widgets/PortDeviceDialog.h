#pragma once

#include <QDialog>

class QComboBox;

// Maps a port number Com<n> to a device of this machine: one of the serial devices found, or a
// typed path (a pseudo-terminal, a symlink). An empty choice goes back to /dev/ttyS<n-1>.
class PortDeviceDialog final : public QDialog
{
    Q_OBJECT

public:
    PortDeviceDialog(
        int port, const QString &currentPath, const QStringList &devices, QWidget *parent = nullptr);

    QString chosenPath() const;

private:
    QComboBox *m_device = nullptr;
};
