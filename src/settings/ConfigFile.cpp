#include "settings/ConfigFile.h"

#include "common/ProgramDir.h"
#include "settings/ConfigRecord.h"
#include "settings/FontStyles.h"
#include "settings/GetCor.h"
#include "settings/LiveSettings.h"
#include "settings/UserLevel.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Record 1 of the stored bytes: cut at its length, a short file padded with spaces.
QByteArray recordOf(const QByteArray &stored)
{
    QByteArray record = stored.left(ConfigRecord::Length);
    record.append(QByteArray(ConfigRecord::Length - record.size(), ' '));
    return record;
}

// Empty regions of a record hold spaces or zero bytes depending on who wrote the file; both
// count as padding.
QString loadTrim(const FixedField &field, const QByteArray &record)
{
    const QString raw = field.raw(record);
    qsizetype begin = 0;
    qsizetype end = raw.size();
    auto pad = [](QChar c) { return c == u' ' || c == QChar(0); };
    while (begin < end && pad(raw[begin]))
        ++begin;
    while (end > begin && pad(raw[end - 1]))
        --end;
    return raw.mid(begin, end - begin);
}

bool isDigit(int code)
{
    return code >= '0' && code <= '9';
}

// What a list control shows after being offered text: the matching entry, or its previous
// text when it has no such entry.
QString offerToList(const QStringList &entries, const QString &offered, const QString &previous)
{
    for (const QString &entry : entries)
        if (entry.compare(offered, Qt::CaseInsensitive) == 0)
            return entry;
    return previous;
}

} // namespace

ConfigFile::ConfigFile(QString appDir)
    : m_appDir(std::move(appDir))
{
}

QString ConfigFile::path() const
{
    return programFile(m_appDir, QString::fromLatin1(ConfigRecord::FileName));
}

QStringList ConfigFile::fontSizes()
{
    return FontStyles::sizes();
}

QByteArray ConfigFile::readStored(bool *ok, qint64 maxBytes) const
{
    // Only a regular file: a directory or a pipe in its place is no record (and a pipe would block).
    QFile file(path());
    const bool opened = QFileInfo(path()).isFile() && file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    if (!opened)
        return {};
    return maxBytes < 0 ? file.readAll() : file.read(maxBytes);
}

QByteArray ConfigFile::readRecord(bool *ok) const
{
    return recordOf(readStored(ok, ConfigRecord::Length));
}

void ConfigFile::SETUP(LiveSettings &settings, const QStringList &fontFamilies)
{
    m_error.clear();
    if (!QFileInfo::exists(path())) {
        // Created empty, as the random-access open always did; owner only, it will hold the
        // password once saved.
        QFile created(path());
        if (created.open(QIODevice::WriteOnly))
            created.setPermissions(OwnerOnly);
    }
    applyRecord(readRecord(), settings, m_appDir, fontFamilies);
}

void ConfigFile::applyRecord(
    const QByteArray &stored, LiveSettings &s, const QString &appDir, const QStringList &fontFamilies)
{
    namespace R = ConfigRecord;
    QByteArray record = recordOf(stored);

    s.DeviceModel = loadTrim(R::Model, record);
    if (!DeviceModels::names().contains(s.DeviceModel.text()))
        s.DeviceModel = DeviceModels::name(DeviceModels::Default);

    // A blank or control character first means no password, whatever follows.
    s.SettingsPassword
        = R::Password.firstByte(record) <= 32 ? QStringLiteral("nosenha") : loadTrim(R::Password, record);

    s.AuxCode = R::AuxCode.raw(record);
    if (R::AuxCode.firstByte(record) < '0')
        s.AuxCode = QStringLiteral("FFFFFFFFFF");
    s.AuxCodeAtStart = s.AuxCode;

    // Only a path that starts with an upper-case drive letter was ever accepted.
    const int recDirFirst = R::RecDir.firstByte(record);
    s.RecDir = (recDirFirst < 'A' || recDirFirst > 'Z') ? appDir : loadTrim(R::RecDir, record);

    s.BackColorName = R::BackColorName.firstByte(record) < '=' ? QStringLiteral("wind2")
                                                               : loadTrim(R::BackColorName, record);
    s.ForeColorName = R::ForeColorName.firstByte(record) < '=' ? QStringLiteral("black")
                                                               : loadTrim(R::ForeColorName, record);

    const QString storedSize = loadTrim(R::FontSize, record);
    s.FontSize
        = (R::FontSize.firstByte(record) < 31 || storedSize.isEmpty()) ? QStringLiteral("10") : storedSize;
    const QString storedFont = loadTrim(R::FontName, record);
    s.FontName = R::FontName.firstByte(record) < ')' ? QStringLiteral("Arial") : storedFont;
    s.FontStyle
        = R::FontStyle.firstByte(record) < ')' ? QStringLiteral("Normal") : loadTrim(R::FontStyle, record);

    s.SiteBox = loadTrim(R::UrlAddress, record);

    const auto option = [&record](const FixedField &field) {
        return isDigit(field.firstByte(record)) ? loadTrim(field, record) : QStringLiteral("0");
    };
    s.RecOption1 = option(R::RecOption1);
    s.RecOption2 = option(R::RecOption2);
    s.RecOption3 = option(R::RecOption3);
    s.CbGRV3 = option(R::CollectBlockTime);

    // No other check: a blank mode matches none of the four and leaves the web page off.
    s.CbURL = R::UrlMode.firstByte(record) == 'X' ? QStringLiteral("0") : loadTrim(R::UrlMode, record);

    const int linesFirst = R::LineCount.firstByte(record);
    s.CbLinhas
        = (linesFirst < '0' || linesFirst > '4') ? QStringLiteral("40") : loadTrim(R::LineCount, record);

    s.CbUser = UserLevel::name(UserLevel::parse(loadTrim(R::UserLevel, record)));

    // The size and font lists take the stored texts only when they hold such an entry;
    // otherwise they keep the values validated above.
    s.FontSize = offerToList(fontSizes(), storedSize, s.FontSize);
    s.FontName = offerToList(fontFamilies, storedFont, s.FontName);

    GetCor(s);
}

bool ConfigFile::SaveCFG(LiveSettings &s)
{
    namespace R = ConfigRecord;
    m_error.clear();

    // Fields this program does not edit are copied through from disk, so a file that exists
    // but cannot be read is not overwritten: that would blank them.
    bool readOk = false;
    const QByteArray stored = readStored(&readOk);
    if (!readOk && QFileInfo::exists(path())) {
        m_error = QStringLiteral("Não foi possível ler %1").arg(path());
        return false;
    }
    QByteArray record = recordOf(stored);

    s.DeviceModel = DeviceModels::name(DeviceModels::Default);
    R::Model.write(record, s.DeviceModel.text());
    R::Password.write(record, s.SettingsPassword);
    R::UrlAddress.write(record, s.SiteBox);
    R::CollectBlockTime.write(record, s.CbGRV3);
    R::UrlMode.write(record, s.CbURL.text());
    R::LineCount.write(record, s.CbLinhas.text());
    R::UserLevel.write(record, s.CbUser.text());
    R::BackColorName.write(record, s.BackColorName);
    R::ForeColorName.write(record, s.ForeColorName);
    R::FontName.write(record, s.FontName);
    R::FontSize.write(record, s.FontSize);
    R::FontStyle.write(record, s.FontStyle);
    record.truncate(R::Length);
    // Only record 1 is the program's: whatever follows it in the file stays as it was.
    record += stored.mid(R::Length);

    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    // The record holds the password: readable by its owner only.
    file.setPermissions(OwnerOnly);
    // The record waits in the file's buffer; commit() would not notice that flushing it failed
    // (a full disk) and would put an empty file in place, so the flush is checked first.
    if (file.write(record) != record.size() || !file.flush() || !file.commit()) {
        m_error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
