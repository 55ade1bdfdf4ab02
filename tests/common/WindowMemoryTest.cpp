// Window places and column widths in DuvCid.conf, group "Janelas".
#include "common/WindowMemory.h"
#include "settings/SettingsStore.h"

#include <QSettings>

#include <gtest/gtest.h>

TEST(WindowMemory, KeepsPlacesAndWidthsUnderJanelas)
{
    // Starts from an empty store so entries from earlier tests cannot satisfy these reads.
    freshSettingsStore();
    EXPECT_FALSE(WindowMemory::place(QStringLiteral("Agenda")).has_value());
    EXPECT_TRUE(WindowMemory::columnWidths(QStringLiteral("Chamadas")).isEmpty());

    // A negative x and the maximised flag come back unchanged, so the stored place is not clamped
    // to any screen.
    WindowMemory::rememberPlace(QStringLiteral("Agenda"), {QRect(-300, 40, 760, 600), true});
    // A zero width is kept in the list like any other value.
    WindowMemory::rememberColumnWidths(QStringLiteral("Chamadas"), {30, 0, 45, 120});

    const auto place = WindowMemory::place(QStringLiteral("Agenda"));
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->geometry, QRect(-300, 40, 760, 600));
    EXPECT_TRUE(place->maximised);
    EXPECT_EQ(WindowMemory::columnWidths(QStringLiteral("Chamadas")), QList<int>({30, 0, 45, 120}));

    // Reading the store file directly shows the layout: widths as one comma-joined string under
    // Janelas/<name>/colunas.
    QSettings store(QStringLiteral("DuvCid"), QStringLiteral("DuvCid"));
    EXPECT_EQ(store.value(QStringLiteral("Janelas/Chamadas/colunas")).toString(), u"30,0,45,120");
    EXPECT_TRUE(store.value(QStringLiteral("Janelas/Agenda/geometria")).toRect().isValid());
}

TEST(WindowMemory, DamagedEntriesAreIgnored)
{
    freshSettingsStore();
    // Three damaged entries: geometry that is not a rectangle, a width that is not a number, and a
    // rectangle of zero size; each must read as absent rather than as a partial value.
    writeStoreFile("[Janelas]\nAgenda\\geometria=garbage\nChamadas\\colunas=\"30,x,45\"\n"
                   "Sobre\\geometria=@Rect(10 10 0 0)\n");
    EXPECT_FALSE(WindowMemory::place(QStringLiteral("Agenda")).has_value());
    EXPECT_FALSE(WindowMemory::place(QStringLiteral("Sobre")).has_value());
    EXPECT_TRUE(WindowMemory::columnWidths(QStringLiteral("Chamadas")).isEmpty());
    // An empty rectangle is never written over a good one.
    WindowMemory::rememberPlace(QStringLiteral("Sobre"), {QRect(), false});
    // Remembering an empty rectangle leaves no place behind, so the damaged entry is not replaced
    // by another unusable one.
    EXPECT_FALSE(WindowMemory::place(QStringLiteral("Sobre")).has_value());
}
