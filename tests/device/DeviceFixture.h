/*
 * Builds a DeviceController for each test around fake settings, a fixed clock, a scripted
 * prompter, a recording URL opener, a temporary application directory and an in-memory phone book.
 * Each signal the controller sends is connected to a list the tests can inspect. Call events go to
 * `calls` first and then to a WebPageDestination, as they do in the program. Tests change
 * `settings` or the fakes and then push bytes through `feed`, which delivers one byte per call;
 * makeDevice can be called again to start from a fresh controller.
 */
#pragma once

#include "QtPrinters.h"
#include "common/Clock.h"
#include "common/UrlOpener.h"
#include "device/DeviceController.h"
#include "device/DeviceOutput.h"
#include "device/WebPageDestination.h"
#include "settings/LiveSettings.h"
#include "support/Openers.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <memory>

// Records every byte the program sends to the device.
class RecordingOutput final : public DeviceOutput
{
public:
    QByteArray sent;
    // Bytes build up across calls; tests clear `sent` themselves between steps.
    void Output(const QByteArray &bytes) override { sent += bytes; }
};

// A controller wired to fakes, with everything it emits collected. The clock stands at
// 5 December 2026, 14:07.
class DeviceFixture : public ::testing::Test
{
protected:
    LiveSettings settings;
    // At 14:07:30 the seconds are never shown, so records and messages read "14:07".
    FixedClock clock {QDateTime(QDate(2026, 12, 5), QTime(14, 7, 30))};
    ScriptedPrompter prompter;
    RecordingOpener opener;
    RecordingOutput output;
    TempAppDir appDir;
    QHash<QString, QString> phoneBook;
    // The lookup returns a const reference, so the "not found" answer must be a member that
    // outlives the call; returning a temporary would leave the reference dangling.
    const QString notInPhoneBook = QStringLiteral("-");
    // Held by pointer so makeDevice can replace it with a fresh controller.
    std::unique_ptr<DeviceController> device;
    // Declared after `settings` and `opener`, so both are built before this member, which is given
    // them.
    WebPageDestination webPage {settings, opener};

    QList<CallLogRecord> calls;
    QList<QStringList> rows;
    QList<QPair<int, bool>> lineChanges;
    QList<bool> cursor;
    QList<bool> clockMenu;
    QList<int> progress;

    void SetUp() override { makeDevice(); }

    void makeDevice()
    {
        // Replacing the pointer destroys any earlier controller, and its connections go with it,
        // so a rebuilt device never reports into these lists twice.
        device = std::make_unique<DeviceController>(
            settings, clock, prompter,
            [this](const QString &number) -> const QString & {
                const auto found = phoneBook.constFind(number);
                return found == phoneBook.cend() ? notInPhoneBook : *found;
            },
            appDir.path(), output);
        // As the program's call pipeline: the call list first, the web page last.
        QObject::connect(device.get(), &DeviceController::callEvent, [this](const CallEvent &call) {
            calls.append(call.record);
            webPage.deliver(call);
        });
        // A frame without a number still goes to the web page, so the mode can decide what that
        // means; it never reaches `calls`.
        QObject::connect(device.get(), &DeviceController::frameWithoutNumber,
            [this](const CallEvent &frame) { webPage.deliver(frame); });
        QObject::connect(
            device.get(), &DeviceController::listRow, [this](const QStringList &r) { rows.append(r); });
        QObject::connect(device.get(), &DeviceController::lineStateChanged, [this](int line, bool on) {
            lineChanges.append({line, on});
        });
        QObject::connect(device.get(), &DeviceController::busyCursor, [this](bool on) { cursor.append(on); });
        QObject::connect(
            device.get(), &DeviceController::clockMenuVisible, [this](bool on) { clockMenu.append(on); });
        QObject::connect(
            device.get(), &DeviceController::downloadProgress, [this](int v) { progress.append(v); });
    }

    // Feeds the text one character per communication event, as the port delivers it.
    void feed(const QByteArray &text)
    {
        // Byte by byte as a serial port may deliver it, so every test also covers frames that
        // arrive split.
        for (char c : text)
            device->receiveByte(c);
    }
    QString buffer() const { return device->receiveBuffer(); }
    // Only prompter entries of kind "notify" count as notices.
    QStringList notices() const
    {
        QStringList out;
        for (const auto &s : prompter.shown)
            if (s.kind == u"notify")
                out.append(s.text);
        return out;
    }
};
