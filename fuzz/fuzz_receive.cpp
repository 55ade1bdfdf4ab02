// The receive stream through DeviceController, for every device model, with the menu commands
// and timer ticks interleaved: call frames, "G" line states, "H" parameters, "V" versions, "@@@"
// erase confirmations and memory downloads.
//
// Input: byte 0 chooses the settings (model, user level, web-page mode, line panel switch),
// byte 1 the monitored line count; the rest is what the port receives. Byte 0xFF is an escape:
// 0xFF 0xFF is a received 0xFF, 0xFF n runs action n % 10 (a timer tick or a menu entry).
// Bytes between escapes arrive as one read of the port, cut in random pieces.

#include "FuzzSupport.h"

#include "calllog/CallListModel.h"
#include "common/Clock.h"
#include "device/DeviceController.h"
#include "device/WebPageDestination.h"
#include "settings/LiveSettings.h"

#include <QDateTime>

#include <random>

namespace {

const char *const Models[]
    = {"Vanta ID", "Norvi CID T", "Norvi CID G", "GDuv1", "Norvi CID Mini", " Norvi CID T  "};
const char *const UrlModes[] = {"Nao", "Sim1", "Sim2", "Sim3"};
// Line counts as a damaged config.dvn can hand them over (only the first character is checked).
const char *const OddLineCounts[] = {"", "4", "0", "00", "4Z", "3 ", "0x", "9"};

QString lineCount(uint8_t b)
{
    const int v = b % 48;
    if (v <= 40)
        return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
    return QString::fromLatin1(OddLineCounts[v - 41 < 8 ? v - 41 : 0]);
}

void act(DeviceController &device, uint8_t action)
{
    switch (action % 10) {
    case 0:
        device.stepClockSequence();
        break;
    case 1:
        device.pollDevice();
        break;
    case 2:
        device.downloadWatchdogExpired();
        break;
    case 3:
        device.requestParameters();
        break;
    case 4:
        device.startDownload();
        break;
    case 5:
        device.eraseMemory();
        break;
    case 6:
        device.setDeviceClock();
        break;
    case 7:
        device.startSettingsCommand();
        break;
    case 8:
        device.stopClockSequence();
        break;
    case 9:
        device.startTimers();
        break;
    }
}

bool hasTemporaryFiles()
{
    // QSaveFile's temporaries are the target name with a random suffix.
    const QStringList names = QDir(fuzz::scratchDir()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (!name.endsWith(u".idc"))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    fuzz::clearScratch();

    LiveSettings settings;
    const uint8_t config = data[0];
    settings.DeviceModel = QString::fromLatin1(Models[(config & 7) % 6]);
    if (config & 8)
        settings.AuxCodeAtStart = QStringLiteral("0123456789");
    settings.CbUser = (config & 16) ? QStringLiteral("Junior") : QStringLiteral("Master");
    settings.CbURL = QString::fromLatin1(UrlModes[(config >> 5) & 3]);
    settings.SiteBox = QStringLiteral("http://example.invalid/call?n=");
    settings.CbLinhas = lineCount(data[1]);

    FixedClock clock(QDateTime(QDate(2026, 12, 5), QTime(14, 7, 30)));
    fuzz::NullPrompter prompter;
    fuzz::NullOpener opener;
    fuzz::NullOutput output;
    CallListModel list;
    DeviceController device(
        settings, clock, prompter, NameLookup::emptyPhoneBook(), fuzz::scratchDir(), output);
    WebPageDestination webPage(settings, opener);
    QObject::connect(&device, &DeviceController::frameWithoutNumber,
        [&webPage](const CallEvent &frame) { FUZZ_CHECK(webPage.deliver(frame)); });

    bool busy = false;
    QObject::connect(&device, &DeviceController::busyCursor, [&busy](bool on) {
        FUZZ_CHECK(on != busy); // always balanced
        busy = on;
    });
    QObject::connect(&device, &DeviceController::callEvent, [&list, &webPage](const CallEvent &call) {
        const CallLogRecord &record = call.record;
        FUZZ_CHECK(record.direction == u"R" || record.direction == u"E");
        FUZZ_CHECK(!record.number.isEmpty());
        // Line noise never reaches the day's log: no control or non-ASCII byte in a number.
        for (QChar c : record.number)
            FUZZ_CHECK(c >= u' ' && c.unicode() < 0x7F);
        FUZZ_CHECK(record.line.toInt() >= 0 && record.line.toInt() <= 9 * 4 + 9);
        list.Report(record);
        FUZZ_CHECK(record.toLine().endsWith("\r\n"));
        FUZZ_CHECK(webPage.deliver(call));
    });
    QObject::connect(&device, &DeviceController::listRow, [&list](const QStringList &texts) {
        FUZZ_CHECK(texts.size() == CallListModel::ColumnCount);
        CallListModel::Row row;
        for (int i = 0; i < CallListModel::ColumnCount; ++i)
            row[i] = texts.value(i);
        list.insertTopRows({row});
    });
    QObject::connect(&device, &DeviceController::lineStateChanged,
        [](int line, bool) { FUZZ_CHECK(line >= 1 && line <= LinePanelState::LineCount); });

    device.startTimers();
    QByteArray chunk;
    // Each read is cut in random pieces, as a serial port may deliver it: the pieces are drawn
    // from the input itself, so a crash replays.
    std::minstd_rand pieces(
        uint32_t(qHash(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)))));
    auto flush = [&] {
        for (qsizetype at = 0; at < chunk.size();) {
            const qsizetype piece = 1 + qsizetype(pieces() % 16);
            device.receive(chunk.mid(at, piece));
            at += piece;
        }
        chunk.clear();
        FUZZ_CHECK(device.receiveBuffer().size() <= DeviceController::RxBufferLimit);
    };
    for (size_t i = 2; i < size; ++i) {
        if (data[i] != 0xFF) {
            chunk += char(data[i]);
            continue;
        }
        if (++i >= size)
            break;
        if (data[i] == 0xFF) {
            chunk += char(0xFF);
            continue;
        }
        flush();
        act(device, data[i]);
    }
    flush();

    // The watchdog ends whatever download is under way: the cursor comes back and the
    // unfinished download leaves no file behind.
    device.downloadWatchdogExpired();
    FUZZ_CHECK(!busy);
    FUZZ_CHECK(!device.downloading());
    FUZZ_CHECK(!hasTemporaryFiles());
    for (int r = 0; r < list.rowCount(); ++r)
        (void)list.rowTexts(r);
    return 0;
}
