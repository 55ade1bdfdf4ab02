#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct LiveSettings;

// Reads and writes config.dvn in the program directory. Loading never fails: a missing, short
// or damaged file gives the defaults of each field. Saving replaces the file atomically and
// keeps the fields this program does not edit exactly as they are on disk.
class ConfigFile
{
public:
    explicit ConfigFile(QString appDir);

    QString path() const;

    // SETUP: reads record 1 (creating an empty file when there is none) and applies the load
    // rules to settings. fontFamilies is the screen font list the font choice must match;
    // sizes must be one of fontSizes().
    void SETUP(LiveSettings &settings, const QStringList &fontFamilies);
    // The load rules alone, on a record already read; the record may be of any length.
    static void applyRecord(const QByteArray &record, LiveSettings &settings, const QString &appDir,
        const QStringList &fontFamilies);

    // SaveCFG: writes the record from settings. Sets DeviceModel to "Norvi CID T" first, as
    // every save does. false with errorString() when the file could not be read or replaced;
    // the old file is then left whole.
    bool SaveCFG(LiveSettings &settings);
    QString errorString() const { return m_error; }

    // "6" to "14", the sizes the settings window offers.
    static QStringList fontSizes();

    // Record 1 as stored, padded with spaces to the record length (empty when unreadable).
    QByteArray readRecord(bool *ok = nullptr) const;

private:
    // The file as stored (at most maxBytes of it; all when negative); empty when it is not a
    // regular file that opens.
    QByteArray readStored(bool *ok, qint64 maxBytes = -1) const;

    QString m_appDir;
    QString m_error;
};
