/*
 * Writes one dated copy of the contacts into a chosen folder and trims older copies. run() checks
 * the folder, stops if today's copy exists and no replacement was asked for, then reads the bytes
 * from the store or straight from phone.dat. It writes them through AtomicFileWriter and removes
 * the oldest name-matching copies beyond keep. Copies it cannot remove are listed in leftOver()
 * without failing the run.
 */
#include "phonebook/PhoneBookBackup.h"

#include "phonebook/AtomicFileWriter.h"
#include "phonebook/PhoneBookStore.h"
#include "phonebook/PhoneMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QRegularExpression &copyPattern()
{
    // Anchored at both ends, so only names of exactly this dated form are listed or ever removed,
    // whatever else the folder holds.
    static const QRegularExpression pattern(QStringLiteral("^agenda-\\d{4}-\\d{2}-\\d{2}\\.dat$"));
    return pattern;
}

} // namespace

PhoneBookBackup::PhoneBookBackup(QString phoneDatPath)
    : m_phoneDat(std::move(phoneDatPath))
{
}

PhoneBookBackup::PhoneBookBackup(PhoneBookStore &store)
    : m_phoneDat(store.filePath())
    , m_store(&store)
{
}

QString PhoneBookBackup::fileName(const QDate &day)
{
    return QStringLiteral("agenda-%1.dat").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

QStringList PhoneBookBackup::copiesIn(const QString &folder)
{
    QStringList copies;
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString &name : names)
        if (copyPattern().match(name).hasMatch())
            copies.append(name);
    // The date in the name sorts as text.
    return copies;
}

PhoneBookBackup::Status PhoneBookBackup::fail(const QString &why)
{
    m_error = why;
    return Status::Failed;
}

PhoneBookBackup::Status PhoneBookBackup::run(
    const QString &folder, int keep, const QDate &today, bool replace)
{
    // Cleared first so writtenPath(), errorString() and leftOver() describe this run alone,
    // including its early returns.
    m_written.clear();
    m_error.clear();
    m_leftOver.clear();
    if (folder.trimmed().isEmpty())
        return Status::NoFolder;
    const QFileInfo dir(folder);
    if (!dir.exists())
        return fail(PhoneBookMessages::DailyBackupFolderMissing);
    if (!dir.isDir())
        return fail(PhoneBookMessages::DailyBackupNotAFolder);

    const QString target = QDir(folder).filePath(fileName(today));
    if (!replace && QFileInfo::exists(target))
        return Status::AlreadyDone;

    QByteArray content;
    if (m_store) {
        const std::optional<QByteArray> all = m_store->readAll();
        if (!all)
            return fail(m_store->errorString());
        content = *all;
    } else {
        QFile source(m_phoneDat);
        if (!source.open(QIODevice::ReadOnly))
            return fail(source.errorString());
        content = source.readAll();
        // A read error can still return partial bytes, so the error state is checked rather than
        // trusting the content.
        if (source.error() != QFileDevice::NoError)
            return fail(source.errorString());
    }

    AtomicFileWriter writer(target);
    if (!(writer.open() && writer.write(content) && writer.commit()))
        return fail(writer.errorString());
    m_written = target;

    QStringList copies = copiesIn(folder);
    // With 9 copies and keep 7, excess is 2 and the two oldest names go; a keep of 0 or less still
    // leaves one copy.
    const int excess = int(copies.size()) - qMax(1, keep);
    for (int i = 0; i < excess; ++i) {
        // Never the copy just written, whatever dates the folder holds.
        if (copies[i] == fileName(today))
            continue;
        // A failed removal is only recorded; the copy already written stands and the status stays
        // Written.
        if (!QFile::remove(QDir(folder).filePath(copies[i])))
            m_leftOver.append(copies[i]);
    }
    return Status::Written;
}
