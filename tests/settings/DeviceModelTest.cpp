/*
 * Checks the DeviceModels name table and the device behaviour that LiveSettings derives from its
 * DeviceModel text. The first test round-trips each listed name through parse and name. It shows
 * that parse ignores blanks around a name but matches case and inner spacing exactly. The second
 * test tabulates, for each model name, whether the device talks, reports line states and is
 * silent. An unrecognised name gets false for all three, and the default model text is the first
 * row's name.
 */
#include "settings/DeviceModel.h"
#include "settings/LiveSettings.h"

#include <gtest/gtest.h>

TEST(DeviceModels, EachNameStandsForItsModelAndBackBlanksAroundIgnored)
{
    const QStringList names = DeviceModels::names();
    ASSERT_EQ(names.size(), 5);
    for (const QString &name : names) {
        const DeviceModel model = DeviceModels::parse(name);
        EXPECT_NE(model, DeviceModel::Unknown) << name.toStdString();
        EXPECT_EQ(DeviceModels::name(model), name);
        EXPECT_EQ(DeviceModels::parse(QStringLiteral("  ") + name + QStringLiteral(" ")), model);
    }
    // Wrong case, a doubled inner blank, a name cut short ("Vanta" for "Vanta ID") and a name with
    // an extra character all map to Unknown, as does the empty text.
    for (const char *other : {"", "norvi cid t", "Norvi  CID T", "Vanta", "GDuv1x"})
        EXPECT_EQ(DeviceModels::parse(QString::fromLatin1(other)), DeviceModel::Unknown) << other;
    EXPECT_EQ(DeviceModels::name(DeviceModel::Unknown), QString());
}

TEST(DeviceModels, WhatEachModelDoes)
{
    struct Row {
        const char *name;
        bool talks, lineStates, silent;
    };
    const Row rows[] = {
        {"Norvi CID T", true, true, false},
        {"Norvi CID G", true, false, false},
        {"Vanta ID", true, false, false},
        {"GDuv1", false, false, true},
        {"Norvi CID Mini", false, false, true},
        {"unknown", false, false, false},
    };
    for (const Row &r : rows) {
        LiveSettings settings;
        settings.DeviceModel = QString::fromLatin1(r.name);
        EXPECT_EQ(settings.modelTalks(), r.talks) << r.name;
        EXPECT_EQ(settings.reportsLineStates(), r.lineStates) << r.name;
        EXPECT_EQ(DeviceModels::silent(settings.deviceModel()), r.silent) << r.name;
    }
    EXPECT_EQ(LiveSettings().DeviceModel, QStringLiteral("Norvi CID T"));
}
