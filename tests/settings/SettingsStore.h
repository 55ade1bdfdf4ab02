#pragma once

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

// Points the per-user settings store at a private folder for the whole test binary, and
// empties it, so that tests never touch the real ~/.config.
inline QString settingsStoreDir()
{
    static QTemporaryDir dir;
    return dir.path();
}

inline void freshSettingsStore()
{
    static const QString dir = settingsStoreDir();
    static const bool once = [] {
        qputenv("XDG_CONFIG_HOME", dir.toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
        return true;
    }();
    (void)once;
    QSettings store(QStringLiteral("DuvCid"), QStringLiteral("DuvCid"));
    store.clear();
    store.sync();
}

inline void writeStore(const QString &key, const QVariant &value)
{
    QSettings store(QStringLiteral("DuvCid"), QStringLiteral("DuvCid"));
    store.setValue(QStringLiteral("Properties/") + key, value);
    store.sync();
}

inline QString readStore(const QString &key)
{
    QSettings store(QStringLiteral("DuvCid"), QStringLiteral("DuvCid"));
    return store.value(QStringLiteral("Properties/") + key).toString();
}

// Replaces the store file with text written by hand.
inline void writeStoreFile(const QByteArray &text)
{
    QDir().mkpath(settingsStoreDir() + QStringLiteral("/DuvCid"));
    QFile file(settingsStoreDir() + QStringLiteral("/DuvCid/DuvCid.conf"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}
