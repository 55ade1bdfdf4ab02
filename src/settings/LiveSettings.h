#pragma once

#include "settings/DeviceModel.h"
#include "settings/ParsedText.h"
#include "settings/UserLevel.h"
#include "settings/WebPageMode.h"

#include <QString>

// The settings in force for this run. Loaded from config.dvn at start; the settings window
// edits this object directly, so a change (user level, web-page mode and address, line count,
// block time, colours, font, password) acts at once, before it is saved.
// The number of monitored lines a stored text names: 1..40 in digits, blanks around it
// ignored; 0 for anything else.
int parseLineCount(QStringView text);

// A live setting the settings window changed.
enum class LiveSetting { UserLevel, WebPageMode, WebAddress, LineCount, BlockTime };

struct LiveSettings {
    ParsedText<::DeviceModel, DeviceModels::parse> DeviceModel = DeviceModels::name(DeviceModels::Default);
    QString SettingsPassword = QStringLiteral("nosenha");
    QString AuxCode = QStringLiteral("FFFFFFFFFF");
    QString AuxCodeAtStart = QStringLiteral("FFFFFFFFFF");
    QString RecDir;
    QString RecOption1 = QStringLiteral("0");
    QString RecOption2 = QStringLiteral("0");
    QString RecOption3 = QStringLiteral("0");

    QString BackColorName = QStringLiteral("wind2");
    QString ForeColorName = QStringLiteral("black");
    QString BackColorValue;
    QString ForeColorValue;
    QString FontName = QStringLiteral("Arial");
    QString FontSize = QStringLiteral("10");
    QString FontStyle = QStringLiteral("Normal");

    // Fields of the settings window that the rest of the program reads.
    ParsedText<UserLevel::Level, UserLevel::parse> CbUser = UserLevel::Master; // user level
    // web-page mode: "Nao", "Sim1", "Sim2", "Sim3"
    ParsedText<WebPageMode, WebPageModes::parse> CbURL;
    QString SiteBox; // web-page address (the window's trimmed text)
    // monitored lines, "01".."40"
    ParsedText<int, parseLineCount> CbLinhas = QStringLiteral("40");
    QString CbGRV3 = QStringLiteral("0"); // collect-call block time, "0".."9"

    // 9 after the user chose to pick another port following a port failure at start.
    int PortFailed = 0;

    // The device model trimmed of blanks, as every comparison takes it.
    QString model() const { return DeviceModel.trimmed(); }
    // Models that report calls and take the clock and settings commands.
    bool modelTalks() const { return DeviceModels::talks(deviceModel()); }
    // The one model that reports busy lines ("G" frames, answering the poll).
    bool reportsLineStates() const { return DeviceModels::reportsLineStates(deviceModel()); }
    // The values the stored texts name.
    ::DeviceModel deviceModel() const { return DeviceModel.value(); }
    WebPageMode webPageMode() const { return CbURL.value(); }
    UserLevel::Level userLevel() const { return CbUser.value(); }
    int lineCount() const { return CbLinhas.value(); }
};
