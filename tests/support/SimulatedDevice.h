#pragma once

#include "common/ContactLookup.h"
#include "device/DeviceController.h"
#include "device/SerialLink.h"
#include "settings/LiveSettings.h"
#include "support/CidsimProcess.h"

#include <memory>

// The simulator, the real serial link to its terminal and a controller reading that link, as
// the program wires them.
struct SimulatedDevice {
    CidsimProcess sim;
    std::unique_ptr<SerialLink> link;
    std::unique_ptr<DeviceController> controller;
    QString error;

    // Starts the simulator as the model (more options after it), opens the link and makes the
    // controller with the settings' model set to it. False (with error) when any step fails.
    bool start(LiveSettings &settings, Clock &clock, Prompter &prompter, const QString &appDir,
        const QString &model, const QStringList &options = {})
    {
        if (!sim.start(QStringList {QStringLiteral("--model"), model} + options)) {
            error = sim.errorString();
            return false;
        }
        link = std::make_unique<SerialLink>(nullptr, [this](int) { return sim.linkPath(); });
        if (link->open() != SerialPortControl::OpenResult::Opened) {
            error = QStringLiteral("the link to %1 did not open").arg(sim.linkPath());
            return false;
        }
        settings.DeviceModel = model;
        controller
            = std::make_unique<DeviceController>(settings, clock, prompter, ContactLookup(), appDir, *link);
        QObject::connect(link.get(), &SerialLink::received, controller.get(), &DeviceController::receive);
        return true;
    }
};
