/*
 * Stores window geometry, maximised state and list column widths under Janelas/<name>/ in the
 * shared store. Each call opens the store through ProgramStore::open(), so the file is owner-only
 * before it is accessed, and a writer's changes go out when its QSettings is destroyed.
 */
#include "common/WindowMemory.h"

#include "common/ProgramStore.h"

#include <QSettings>
#include <QStringList>

namespace {

const QString Group = QStringLiteral("Janelas/");

} // namespace

namespace WindowMemory {

std::optional<Place> place(const QString &window)
{
    const QSettings store = ProgramStore::open();
    const QRect geometry = store.value(Group + window + QStringLiteral("/geometria")).toRect();
    // A missing key converts to a null rect, which is invalid, so a window that was never stored
    // gets nullopt.
    if (!geometry.isValid())
        return std::nullopt;
    return Place {geometry, store.value(Group + window + QStringLiteral("/maximizada")).toBool()};
}

void rememberPlace(const QString &window, const Place &place)
{
    // Invalid geometry is never written, which keeps place() from returning one.
    if (!place.geometry.isValid())
        return;
    QSettings store = ProgramStore::open();
    store.setValue(Group + window + QStringLiteral("/geometria"), place.geometry);
    store.setValue(Group + window + QStringLiteral("/maximizada"), place.maximised);
}

QList<int> columnWidths(const QString &list)
{
    // Written as "80,40,120": readable and editable by hand.
    const QString text = ProgramStore::open().value(Group + list + QStringLiteral("/colunas")).toString();
    QList<int> widths;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int width = part.trimmed().toInt(&ok);
        // One bad entry drops the whole list, so "80,x,120" gives no widths, while the empty
        // entries of ",," are skipped.
        if (!ok || width < 0)
            return {};
        widths.append(width);
    }
    return widths;
}

void rememberColumnWidths(const QString &list, const QList<int> &widths)
{
    QStringList parts;
    for (const int width : widths)
        parts.append(QString::number(width));
    QSettings store = ProgramStore::open();
    store.setValue(Group + list + QStringLiteral("/colunas"), parts.join(u','));
}

} // namespace WindowMemory
