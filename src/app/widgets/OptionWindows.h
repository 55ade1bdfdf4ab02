#pragma once

#include <QObject>
#include <QPointer>

class Preferencias;
class ProgramState;
class QWidget;
class RedeEscritorio;

// "Preferências..." and "Rede do escritório...": one window each, through the password window
// as "Setup geral" is, brought up when already open.
class OptionWindows final : public QObject
{
    Q_OBJECT
public:
    OptionWindows(ProgramState &state, QWidget &window);

    void openPreferences();
    void openOfficeNetwork();
    // While open.
    Preferencias *preferences() const;
    RedeEscritorio *officeNetwork() const;

Q_SIGNALS:
    // A copy from the server replaced every contact of the phone.dat in use.
    void phoneBookReplaced();

private:
    // show at once, or once the settings password is given.
    void open(QWidget *shown, void (OptionWindows::*show)());
    void showPreferences();
    void showOfficeNetwork();
    void bringUp(QWidget *shown);

    ProgramState &m_state;
    QWidget &m_window;
    QPointer<Preferencias> m_preferences;
    QPointer<RedeEscritorio> m_officeNetwork;
};
