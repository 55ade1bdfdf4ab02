#pragma once

#include <QByteArray>
#include <QObject>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <memory>

class ByteLog;
class Pty;
class SimDevice;

// Runs the simulator's command lines, typed on standard input or read from a script (see
// the help text for the language), and the automatic calls of --auto.
class CommandRunner : public QObject
{
    Q_OBJECT
public:
    CommandRunner(SimDevice &device, Pty &pty, ByteLog &log, quint32 seed, QObject *parent = nullptr);

    void readStdin();
    // Lines run in order, after any still waiting; "wait SECONDS" pauses the lines, not the device.
    void runScript(const QStringList &lines);
    void startAuto(double seconds);

    // Runs one line; false with a message for a line it does not understand.
    bool run(const QString &line, QString *error = nullptr);

private:
    void nextScriptLine();
    void autoCall();
    void sendRaw(const QByteArray &bytes);

    SimDevice &m_device;
    Pty &m_pty;
    ByteLog &m_log;
    QRandomGenerator m_rng;
    QStringList m_script;
    bool m_waiting = false;
    QTimer m_auto;
    std::unique_ptr<QSocketNotifier> m_stdin;
    QByteArray m_stdinBuffer;
};
