/*
 * Gives each test a throwaway program folder, a QTemporaryDir removed with the object; helpers
 * resolve bare file names inside it through file(), and read() and fixture() return an empty array
 * for a file that cannot be opened.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A fresh program directory for one test, with helpers to put and read files in it.
class TempAppDir
{
public:
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // A file that cannot be opened is silently left unwritten.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString &name) const { return QFile::exists(file(name)); }

    static QByteArray fixture(const QString &name)
    {
        QFile f(QStringLiteral(DUVCID_FIXTURES_DIR "/") + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};
