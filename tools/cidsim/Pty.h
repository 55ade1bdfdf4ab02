#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <memory>

// The simulator's end of a pseudo-terminal. The slave side is put in raw mode at once and kept
// open by the simulator itself, so that nothing is echoed and reads do not fail while the
// program has the port closed. Output leaves at the pace of the serial line (10 bits a byte)
// unless paced is off. unplug/replug close and reopen the terminal, keeping the symlink's path.
class Pty : public QObject
{
    Q_OBJECT
public:
    explicit Pty(QObject *parent = nullptr);
    ~Pty() override;

    // Opens a new terminal and points the symlink (when set) at its slave path.
    bool open(QString *error = nullptr);
    void close();
    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    void setLink(const QString &path) { m_link = path; }
    void setBaud(int baud) { m_baud = baud; }
    void setPaced(bool paced) { m_paced = paced; }

    void write(const QByteArray &bytes);
    // Bytes not yet on the line.
    qsizetype pending() const { return m_queue.size(); }

signals:
    void received(const QByteArray &bytes);

private:
    void onReadable();
    void drain();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_link;
    int m_baud = 19200;
    bool m_paced = true;
    QByteArray m_queue;
    QTimer m_pace;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
