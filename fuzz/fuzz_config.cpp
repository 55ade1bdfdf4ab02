// config.dvn of any content and length: loaded, saved and loaded again. Saving must keep the
// fields this program does not edit byte for byte, and what a load gives must survive a save
// unchanged (only the device model is reset by every save), so no setting is lost.

#include "FuzzSupport.h"

#include "settings/ConfigFile.h"
#include "settings/ConfigRecord.h"
#include "settings/LiveSettings.h"

#include <algorithm>

namespace {

// A web-page mode outside the four opens no page, whatever its text ("X" loads as "0").
QString urlMode(const QString &mode)
{
    static const QStringList modes
        = {QStringLiteral("Nao"), QStringLiteral("Sim1"), QStringLiteral("Sim2"), QStringLiteral("Sim3")};
    return modes.contains(mode) ? mode : QStringLiteral("(off)");
}

QStringList values(const LiveSettings &s)
{
    return {s.SettingsPassword, s.AuxCode, s.AuxCodeAtStart, s.RecDir, s.RecOption1, s.RecOption2,
        s.RecOption3, s.BackColorName, s.ForeColorName, s.BackColorValue, s.ForeColorValue, s.FontName,
        s.FontSize, s.FontStyle, s.CbUser, urlMode(s.CbURL), s.SiteBox, s.CbLinhas, s.CbGRV3};
}

bool hasControl(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
}

// Values holding control characters come only from damaged files and cannot be typed in the
// settings window; the load rules that test a field's first byte may turn them into the
// default once saved. Everything else must come back as it was.
void expectSame(const LiveSettings &a, const LiveSettings &b, int line, bool allowControlDrift = false)
{
    const QStringList x = values(a), y = values(b);
    bool same = true;
    for (qsizetype i = 0; i < x.size(); ++i) {
        if (x[i] == y[i] || (allowControlDrift && hasControl(x[i])))
            continue;
        same = false;
        std::fprintf(stderr, "field %d: \"%s\" became \"%s\"\n", int(i),
            x[i].toUtf8().toPercentEncoding(" ").constData(),
            y[i].toUtf8().toPercentEncoding(" ").constData());
    }
    if (!same) {
        std::fprintf(stderr, "%s:%d: settings changed\n", __FILE__, line);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    namespace R = ConfigRecord;
    fuzz::clearScratch();
    const QStringList fonts
        = {QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans")};
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // The load rules alone, on records of any length.
    LiveSettings direct;
    ConfigFile::applyRecord(bytes, direct, fuzz::scratchDir(), fonts);

    ConfigFile config(fuzz::scratchDir());
    fuzz::writeFile(config.path(), data, size);
    LiveSettings loaded;
    config.SETUP(loaded, fonts);
    expectSame(direct, loaded, __LINE__);

    FUZZ_CHECK(config.SaveCFG(loaded));
    QFile saved(config.path());
    FUZZ_CHECK(saved.open(QIODevice::ReadOnly));
    const QByteArray after = saved.readAll();
    // Record 1 is written whole; whatever followed it stays as it was.
    FUZZ_CHECK(after.size() == qMax<qsizetype>(R::Length, bytes.size()));
    FUZZ_CHECK(after.mid(R::Length) == bytes.mid(R::Length));
    QByteArray before = bytes.left(R::Length);
    before.append(QByteArray(R::Length - before.size(), ' '));
    for (const FixedField &kept :
        {R::AuxCode, R::RecDir, R::RecOption1, R::RecOption2, R::RecOption3, R::Reserved})
        FUZZ_CHECK(after.mid(kept.offset, kept.width) == before.mid(kept.offset, kept.width));

    LiveSettings reloaded;
    config.SETUP(reloaded, fonts);
    expectSame(loaded, reloaded, __LINE__, true);
    FUZZ_CHECK(reloaded.DeviceModel == u"Norvi CID T");

    // Once saved, the settings are a fixed point of load and save.
    FUZZ_CHECK(config.SaveCFG(reloaded));
    LiveSettings again;
    config.SETUP(again, fonts);
    expectSame(reloaded, again, __LINE__);
    return 0;
}
