/*
 * Builds the dialog that maps port Com<n> to a device path: an editable list of the devices found,
 * preset to the current path, above a note giving the port's default path. The caller runs the
 * dialog and, on accept, reads chosenPath; the dialog stores nothing itself.
 */
#include "settings/widgets/PortDeviceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PortDeviceDialog::PortDeviceDialog(
    int port, const QString &currentPath, const QStringList &devices, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PortDeviceDialog"));
    setWindowTitle(QStringLiteral("DuvCid"));

    auto *prompt = new QLabel(QStringLiteral("Dispositivo serial da porta Com%1:").arg(port), this);
    m_device = new QComboBox(this);
    m_device->setObjectName(QStringLiteral("device"));
    m_device->setEditable(true);
    // A typed path is returned through currentText without ever being added to the list's entries.
    m_device->setInsertPolicy(QComboBox::NoInsert);
    m_device->addItems(devices);
    // On an editable list this shows currentPath even when it is not among the devices found.
    m_device->setCurrentText(currentPath);
    m_device->setMinimumContentsLength(32);
    prompt->setBuddy(m_device);
    auto *note = new QLabel(
        QStringLiteral("Escolha um dispositivo encontrado neste computador ou digite o caminho.\n"
                       "Em branco: %1 (padrão).\n"
                       "O usuário precisa pertencer ao grupo \"dialout\" para abrir a porta.")
            .arg(QStringLiteral("/dev/ttyS%1").arg(port - 1)),
        this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_device);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

QString PortDeviceDialog::chosenPath() const
{
    // Trimmed, so an entry of blanks comes back empty, which stands for the default path.
    return m_device->currentText().trimmed();
}
