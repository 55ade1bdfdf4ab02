// The three places that show the lists' colours (the settings preview, the call list and the
// phone-book listing) paint the same background and text for every colour name the settings
// offer.
#include "calllog/CallListModel.h"
#include "calllog/widgets/CallListView.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/widgets/Funcoes.h"
#include "settings/ConfigFile.h"
#include "settings/ConfigRecord.h"
#include "settings/GetCor.h"
#include "settings/LiveSettings.h"
#include "settings/widgets/Cidcfg.h"
#include "settings/widgets/ColorResolver.h"

#include "settings/SettingsStore.h"
#include "support/FakeSerialPort.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// The colour painted at a point of a widget's background.
QColor backgroundOf(QWidget &w)
{
    // The widget is grabbed as it is rendered, so palette and style both count. The pixel at (6,
    // 6) lies inside the widget, away from its edges.
    return w.grab().toImage().pixelColor(6, 6);
}

TEST(ListColours, PreviewCallListAndListingPaintTheSameColoursForEveryName)
{
    freshSettingsStore();
    TempAppDir dir;
    LiveSettings live;
    FakeSerialPort port;
    ScriptedPrompter prompter;
    // The settings form gets the live settings, the fake port and the available fonts ({"Arial"}).
    // Its combos and preview are found below by object name.
    Cidcfg settings(live, prompter, port, dir.path(), {QStringLiteral("Arial")});
    settings.showSettings();
    auto *back = settings.findChild<QComboBox *>(QStringLiteral("cboCor1"));
    auto *fore = settings.findChild<QComboBox *>(QStringLiteral("cboCor2"));
    auto *preview = settings.findChild<QLabel *>(QStringLiteral("Display1"));
    ASSERT_TRUE(back && fore && preview);

    CallListModel model;
    CallListView calls;
    calls.setCallModel(&model);
    calls.resize(400, 200);
    PhoneBook book(dir.path());
    book.open();

    // The background combo must offer exactly the names ColorNumber knows, so each index below
    // maps to one name.
    const QStringList names = ColorNumber::names();
    ASSERT_EQ(back->count(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        // Each name as background, with the names in reverse order as text.
        SCOPED_TRACE(names[i].toStdString());
        back->setCurrentIndex(back->findText(names[i]));
        // With n names, i = 0 takes names[0] as background and names[n-1] as text, so every name
        // is also used once as a text colour.
        fore->setCurrentIndex(fore->findText(names[names.size() - 1 - i]));
        settings.refreshPreview();
        calls.applyAppearance(live);
        // A new listing is built on each pass, so it takes its colours and font from the live
        // settings as they are at that pass.
        Funcoes listing(book, live);
        auto *rows = listing.findChild<QTableView *>(QStringLiteral("ListView1"));
        ASSERT_NE(rows, nullptr);

        const QColor painted = backgroundOf(*preview);
        // The preview's pixel must equal ColorResolver's colour for the name's number under the
        // application palette. It is then the reference for the other two views.
        EXPECT_EQ(painted.rgba(),
            ColorResolver::fromNumber(*ColorNumber::forName(names[i]), QApplication::palette()).rgba());
        EXPECT_EQ(backgroundOf(*calls.viewport()), painted);
        EXPECT_EQ(backgroundOf(*rows->viewport()), painted);
        // Text colour is compared through the palettes rather than pixels: WindowText on the
        // label, Text on both views.
        const QColor text = preview->palette().color(QPalette::WindowText);
        EXPECT_EQ(calls.palette().color(QPalette::Text), text);
        EXPECT_EQ(rows->palette().color(QPalette::Text), text);
        EXPECT_EQ(calls.font(), preview->font());
        EXPECT_EQ(rows->font(), preview->font());
    }
}

TEST(ListColours, ValuesOutsideTheListsGiveTheSameDefaultsEverywhere)
{
    freshSettingsStore();
    TempAppDir dir;
    // The record is filled with spaces to ConfigRecord::Length, then given colour names, a size
    // and a font that none of the lists offer.
    QByteArray record(ConfigRecord::Length, ' ');
    ConfigRecord::BackColorName.write(record, QStringLiteral("roxo"));
    ConfigRecord::ForeColorName.write(record, QStringLiteral("ouro"));
    ConfigRecord::FontSize.write(record, QStringLiteral("99"));
    ConfigRecord::FontName.write(record, QStringLiteral("Fonte Inexistente"));
    ConfigRecord::FontStyle.write(record, QStringLiteral("Normal"));
    dir.write(QStringLiteral("config.dvn"), record);
    LiveSettings live;
    // SETUP loads config.dvn into the live settings with Arial as the only available font. It is
    // the only way the unlisted values reach the preview and both views.
    ConfigFile(dir.path()).SETUP(live, {QStringLiteral("Arial")});

    FakeSerialPort port;
    ScriptedPrompter prompter;
    Cidcfg settings(live, prompter, port, dir.path(), {QStringLiteral("Arial")});
    settings.Form_Load();
    settings.showSettings();
    settings.refreshPreview();
    auto *preview = settings.findChild<QLabel *>(QStringLiteral("Display1"));
    ASSERT_NE(preview, nullptr);
    CallListModel model;
    CallListView calls;
    calls.setCallModel(&model);
    calls.resize(400, 200);
    calls.applyAppearance(live);
    PhoneBook book(dir.path());
    book.open();
    Funcoes listing(book, live);
    auto *rows = listing.findChild<QTableView *>(QStringLiteral("ListView1"));
    ASSERT_NE(rows, nullptr);

    const QPalette system = QApplication::palette();
    // The fallback background is the colour resolved for "wind2" under the system palette, and it
    // must be painted in all three places.
    const QColor wind2 = ColorResolver::fromNumber(*ColorNumber::forName(QStringLiteral("wind2")), system);
    for (QWidget *w : {static_cast<QWidget *>(preview), calls.viewport(), rows->viewport()})
        EXPECT_EQ(backgroundOf(*w).rgba(), wind2.rgba()) << w->objectName().toStdString();
    EXPECT_EQ(preview->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(calls.palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(rows->palette().color(QPalette::Text), QColor(Qt::black));
    for (const QFont &font : {preview->font(), calls.font(), rows->font()}) {
        // The size of 99 is not kept: each of the three fonts is 10 points and has the preview's
        // family.
        EXPECT_EQ(font.pointSize(), 10);
        EXPECT_EQ(font.family(), preview->font().family());
    }
    // The column width is 4500 twips converted at the view's DPI. At 96 dpi, with 1440 twips to
    // the inch, that is 4500 × 96 / 1440 = 300 pixels.
    EXPECT_EQ(calls.columnWidth(CallListModel::Nome), ColorResolver::twipsToPixels(4500, calls.logicalDpiX()))
        << "the column widths of size 10 too";
}

} // namespace
