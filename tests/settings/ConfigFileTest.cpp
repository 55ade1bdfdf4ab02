/*
 * Tests the fixed-width settings record, both loading and saving. Loading goes through
 * ConfigFile::applyRecord: each row builds a blank record holding a single stored field, loads it
 * into LiveSettings and compares one member as text. The load tests also cover the defaults SETUP
 * gives when the file is missing and when its bytes are damaged, short or too long. The save tests
 * load with SETUP on a ConfigFile, edit LiveSettings and call SaveCFG on the same object. They
 * then read the bytes back to check field widths, encoding, preserved bytes, the file's
 * permissions, the round trip, and what is left when a save fails.
 */
#include "settings/ConfigFile.h"
#include "settings/ConfigRecord.h"
#include "settings/LiveSettings.h"

#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <functional>

#include <QFileInfo>

namespace {

// The font list loading checks font names against; the third name holds non-ASCII letters to test
// Windows-1252 decoding.
const QStringList Fonts
    = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Mono"), QStringLiteral("Ação Sans")};

QByteArray blankRecord()
{
    // A record of ConfigRecord::Length spaces, which loads as if every field were blank.
    return QByteArray(ConfigRecord::Length, ' ');
}

QByteArray withField(QByteArray record, const FixedField &field, const QByteArray &bytes)
{
    // Cut to the field's width, then padded with spaces: "ab" in an 8-wide field becomes "ab" plus
    // 6 spaces, so the record length never changes.
    QByteArray padded = bytes.left(field.width);
    padded.append(QByteArray(field.width - padded.size(), ' '));
    record.replace(field.offset, field.width, padded);
    return record;
}

// The default program folder "/opt/duvcid" is the value RecDir falls back to in the rows below.
LiveSettings load(const QByteArray &record, const QString &appDir = QStringLiteral("/opt/duvcid"))
{
    LiveSettings s;
    ConfigFile::applyRecord(record, s, appDir, Fonts);
    return s;
}

struct LoadRow {
    const char *why;
    FixedField field;
    QByteArray stored;
    // Reads one member of the loaded settings as text, so each row compares a QString.
    std::function<QString(const LiveSettings &)> member;
    QString expected;
};

// A field of the settings as its stored text, whether kept as text or with its parsed value.
template<typename Member> std::function<QString(const LiveSettings &)> text(Member LiveSettings::*member)
{
    // Works for any member that QString can be built from, so text fields and other members go
    // through the same comparison.
    return [member](const LiveSettings &s) { return QString(s.*member); };
}

} // namespace

TEST(ConfigLoad, EachFieldFollowsItsLoadRule)
{
    using R = LiveSettings;
    namespace C = ConfigRecord;
    // Each row stores one field and names the member and value expected; most fallbacks show a
    // field's default, such as "Norvi CID T", "nosenha" or "40".
    const LoadRow rows[] = {
        {"known model kept", C::Model, "GDuv1", text(&R::DeviceModel), "GDuv1"},
        {"model trimmed before the check", C::Model, " Vanta ID", text(&R::DeviceModel), "Vanta ID"},
        {"model compared case-sensitively", C::Model, "norvi cid g", text(&R::DeviceModel), "Norvi CID T"},
        {"unknown model", C::Model, "Modelo X", text(&R::DeviceModel), "Norvi CID T"},
        {"password kept exactly", C::Password, "AbC12345", text(&R::SettingsPassword), "AbC12345"},
        {"password trailing blanks trimmed", C::Password, "ab  ", text(&R::SettingsPassword), "ab"},
        {"leading blank means no password", C::Password, " abc", text(&R::SettingsPassword), "nosenha"},
        {"control character first means no password", C::Password, "\x01xyz", text(&R::SettingsPassword),
            "nosenha"},
        {"aux code kept untrimmed", C::AuxCode, "A1B2", text(&R::AuxCode), "A1B2      "},
        {"aux code below '0'", C::AuxCode, "/123456789", text(&R::AuxCode), "FFFFFFFFFF"},
        {"aux code copied for start", C::AuxCode, "0123456789", text(&R::AuxCodeAtStart), "0123456789"},
        {"recordings dir with upper-case drive", C::RecDir, "C:\\GRAVA", text(&R::RecDir), "C:\\GRAVA"},
        {"lower-case drive", C::RecDir, "c:\\grava", text(&R::RecDir), "/opt/duvcid"},
        {"unix path", C::RecDir, "/home/rec", text(&R::RecDir), "/opt/duvcid"},
        {"background name", C::BackColorName, "azul1", text(&R::BackColorName), "azul1"},
        {"background below '='", C::BackColorName, "<abc", text(&R::BackColorName), "wind2"},
        {"background '=' passes", C::BackColorName, "=abc", text(&R::BackColorName), "=abc"},
        {"text colour blank", C::ForeColorName, "", text(&R::ForeColorName), "black"},
        {"text colour name", C::ForeColorName, "white", text(&R::ForeColorName), "white"},
        {"size in the list", C::FontSize, "12", text(&R::FontSize), "12"},
        {"two blanks", C::FontSize, "  ", text(&R::FontSize), "10"},
        {"size below code 31", C::FontSize,
            "\x1e"
            "8",
            text(&R::FontSize), "10"},
        {"size outside 6-14 kept as validated", C::FontSize, "20", text(&R::FontSize), "20"},
        {"font in the screen list", C::FontName, "DejaVu Sans", text(&R::FontName), "DejaVu Sans"},
        {"font matched as the list spells it", C::FontName, "dejavu sans", text(&R::FontName), "DejaVu Sans"},
        {"font not on this machine kept", C::FontName, "Tahoma", text(&R::FontName), "Tahoma"},
        {"font below ')'", C::FontName, "(Tahoma", text(&R::FontName), "Arial"},
        {"Windows-1252 font name", C::FontName, "A\xe7\xe3o Sans", text(&R::FontName), "Ação Sans"},
        {"style kept", C::FontStyle, "It\xe1lico Negrito", text(&R::FontStyle), "Itálico Negrito"},
        {"style blank", C::FontStyle, "", text(&R::FontStyle), "Normal"},
        {"address trimmed", C::UrlAddress, "  http://x.example/a  ", text(&R::SiteBox), "http://x.example/a"},
        {"recording option digit", C::RecOption1, "5", text(&R::RecOption1), "5"},
        {"recording option letter", C::RecOption2, "a", text(&R::RecOption2), "0"},
        {"recording option blank", C::RecOption3, "", text(&R::RecOption3), "0"},
        {"block time digit", C::CollectBlockTime, "7", text(&R::CbGRV3), "7"},
        {"block time letter", C::CollectBlockTime, "x", text(&R::CbGRV3), "0"},
        {"web mode kept", C::UrlMode, "Sim2", text(&R::CbURL), "Sim2"},
        {"web mode starting with X", C::UrlMode, "Xsim1", text(&R::CbURL), "0"},
        {"web mode blank matches no mode", C::UrlMode, "", text(&R::CbURL), ""},
        {"line count with leading zero", C::LineCount, "08", text(&R::CbLinhas), "08"},
        {"line count 40", C::LineCount, "40", text(&R::CbLinhas), "40"},
        {"single digit 5-9 without zero", C::LineCount, "8", text(&R::CbLinhas), "40"},
        {"line count blank", C::LineCount, "", text(&R::CbLinhas), "40"},
        {"level Junior", C::UserLevel, "Junior", text(&R::CbUser), "Junior"},
        {"level Senior", C::UserLevel, "Senior", text(&R::CbUser), "Senior"},
        {"level in lower case", C::UserLevel, "junior", text(&R::CbUser), "Master"},
    };
    for (const LoadRow &row : rows) {
        // Each row starts from a blank record, so only that row's field differs from the defaults.
        const LiveSettings s = load(withField(blankRecord(), row.field, row.stored));
        EXPECT_EQ(row.member(s), row.expected) << row.why;
    }
}

TEST(ConfigLoad, MissingFileIsCreatedAndGivesEveryDefault)
{
    TempAppDir dir;
    LiveSettings s;
    // Preset so the test shows SETUP replaces it with the default.
    s.SettingsPassword = QStringLiteral("x");
    ConfigFile(dir.path()).SETUP(s, Fonts);

    EXPECT_TRUE(dir.exists(QStringLiteral("config.dvn")));
    // The missing file is created empty, zero bytes, not filled with a default record.
    EXPECT_EQ(dir.read(QStringLiteral("config.dvn")).size(), 0);
    EXPECT_EQ(s.DeviceModel, u"Norvi CID T");
    EXPECT_EQ(s.SettingsPassword, u"nosenha");
    EXPECT_EQ(s.AuxCode, u"FFFFFFFFFF");
    // RecDir falls back to the program folder passed to ConfigFile.
    EXPECT_EQ(s.RecDir, dir.path());
    EXPECT_EQ(s.RecOption1 + s.RecOption2 + s.RecOption3 + s.CbGRV3, u"0000");
    EXPECT_EQ(s.CbLinhas, u"40");
    EXPECT_EQ(s.CbUser, u"Master");
    EXPECT_EQ(s.BackColorName, u"wind2");
    EXPECT_EQ(s.ForeColorName, u"black");
    EXPECT_EQ(s.FontName, u"Arial");
    EXPECT_EQ(s.FontSize, u"10");
    EXPECT_EQ(s.FontStyle, u"Normal");
    EXPECT_EQ(s.CbURL, u"");
    // The expected text is the constant read as a signed 32-bit number, so it is negative.
    EXPECT_EQ(s.BackColorValue, QString::number(static_cast<qint32>(0x8000000A)));
    EXPECT_EQ(s.ForeColorValue, u"0");
}

TEST(ConfigLoad, DamagedFilesFallBackToDefaults)
{
    // Bytes 0x80 to 0xFF, repeating over the whole record.
    QByteArray highBytes(ConfigRecord::Length, '\0');
    for (int i = 0; i < highBytes.size(); ++i)
        highBytes[i] = static_cast<char>(0x80 + i % 128);
    const struct {
        const char *why;
        QByteArray bytes;
    } files[] = {
        {"zero bytes only", QByteArray(ConfigRecord::Length, '\0')},
        {"short file ending inside the address", QByteArray("Vanta ID      secret12http://a")},
        {"bytes above 0x7F everywhere", highBytes},
        {"longer than one record", blankRecord() + QByteArray(500, 'Z')},
        {"one byte", QByteArray("\xff")},
    };
    for (const auto &file : files) {
        const LiveSettings s = load(file.bytes);
        // Whatever the bytes, the model and user level end up valid.
        EXPECT_TRUE(s.modelTalks() || s.DeviceModel == u"GDuv1") << file.why;
        EXPECT_EQ(s.CbUser, u"Master") << file.why;
    }
    const LiveSettings zeros = load(files[0].bytes);
    EXPECT_EQ(zeros.SettingsPassword, u"nosenha");
    EXPECT_EQ(zeros.CbURL, u"") << "zero bytes count as padding";
    EXPECT_EQ(zeros.CbLinhas, u"40");
    // A short file still yields the fields it fully or partly covers.
    const LiveSettings shortFile = load(files[1].bytes);
    EXPECT_EQ(shortFile.DeviceModel, u"Vanta ID");
    EXPECT_EQ(shortFile.SettingsPassword, u"secret12");
    EXPECT_EQ(shortFile.SiteBox, u"http://a");
}

TEST(ConfigSave, KeepsUneditedFieldsByteForByteAndRoundTrips)
{
    TempAppDir dir;
    // Fields nobody edits here hold odd bytes: they must come back untouched.
    QByteArray stored = withField(blankRecord(), ConfigRecord::Model, "GDuv1");
    // Five odd bytes, including a NUL and a byte above 0x7F, repeated over bytes 277 to 544.
    const QByteArray odd = QByteArray("\xe7\x00Z9 ", 5);
    for (int i = 277; i < 545; ++i)
        stored[i] = odd[i % odd.size()];
    // Three more odd bytes at 559 to 561, outside the fields edited below.
    stored.replace(559, 3, QByteArray("\x00\xff\x01", 3));
    dir.write(QStringLiteral("config.dvn"), stored);

    LiveSettings s;
    ConfigFile file(dir.path());
    file.SETUP(s, Fonts);
    EXPECT_EQ(s.DeviceModel, u"GDuv1");
    s.SettingsPassword = QStringLiteral("Senha#9");
    s.SiteBox = QStringLiteral("http://exemplo.com.br/ação");
    s.CbURL = QStringLiteral("Sim3");
    s.CbLinhas = QStringLiteral("08");
    s.CbUser = QStringLiteral("Junior");
    s.CbGRV3 = QStringLiteral("4");
    s.BackColorName = QStringLiteral("verd1");
    s.ForeColorName = QStringLiteral("white");
    s.FontName = QStringLiteral("Liberation Mono");
    s.FontSize = QStringLiteral("12");
    s.FontStyle = QStringLiteral("Itálico");
    ASSERT_TRUE(file.SaveCFG(s)) << file.errorString().toStdString();

    const QByteArray written = dir.read(QStringLiteral("config.dvn"));
    ASSERT_EQ(written.size(), ConfigRecord::Length);
    EXPECT_EQ(written.mid(277, 545 - 277), stored.mid(277, 545 - 277));
    EXPECT_EQ(written.mid(559, 3), stored.mid(559, 3));
    // The model field is expected to read "Norvi CID T" padded to 14 bytes, even though "GDuv1"
    // was loaded.
    EXPECT_EQ(written.left(14), QByteArray("Norvi CID T   "));
    EXPECT_EQ(written.mid(14, 8), QByteArray("Senha#9 "));
    // The style is written in Windows-1252, one byte for the accented letter, then padded to the
    // 16-byte field.
    EXPECT_EQ(written.mid(604, 16), QByteArray("It\xe1lico") + QByteArray(9, ' '));
    // Owner read and write, nothing for group or others.
    const QFileDevice::Permissions perms = QFileInfo(file.path()).permissions();
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(perms
        & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
            | QFileDevice::WriteOther))
        << "the record holds the password";

    // A fresh load of the saved file must give back each edited member.
    LiveSettings again;
    ConfigFile(dir.path()).SETUP(again, Fonts);
    for (const auto &member : {text(&LiveSettings::DeviceModel), text(&LiveSettings::SettingsPassword),
             text(&LiveSettings::SiteBox), text(&LiveSettings::CbURL), text(&LiveSettings::CbLinhas),
             text(&LiveSettings::CbUser), text(&LiveSettings::CbGRV3), text(&LiveSettings::BackColorName),
             text(&LiveSettings::ForeColorName), text(&LiveSettings::FontName), text(&LiveSettings::FontSize),
             text(&LiveSettings::FontStyle)})
        EXPECT_EQ(member(again), member(s));
}

TEST(ConfigSave, CutsLongTextsAndKeepsTheRecordLength)
{
    TempAppDir dir;
    LiveSettings s;
    ConfigFile file(dir.path());
    file.SETUP(s, Fonts);
    // 300 characters go into the address field, which holds 255; the 9-character password goes
    // into an 8-byte field.
    s.SiteBox = QString(300, u'a');
    s.SettingsPassword = QStringLiteral("123456789");
    s.FontName = QString(40, u'F');
    ASSERT_TRUE(file.SaveCFG(s));
    const QByteArray written = dir.read(QStringLiteral("config.dvn"));
    ASSERT_EQ(written.size(), ConfigRecord::Length);
    EXPECT_EQ(ConfigRecord::UrlAddress.read(written), QString(255, u'a'));
    EXPECT_EQ(ConfigRecord::Password.read(written), u"12345678");
}

TEST(ConfigSave, BytesAfterTheRecordStayAsTheyWere)
{
    TempAppDir dir;
    QByteArray tail(700, '\0');
    // Bytes after the record follow a pattern, so any change to them shows.
    for (int i = 0; i < tail.size(); ++i)
        tail[i] = char(i * 7);
    dir.write(QStringLiteral("config.dvn"), blankRecord() + tail);
    LiveSettings s;
    ConfigFile file(dir.path());
    file.SETUP(s, Fonts);
    s.SiteBox = QStringLiteral("http://exemplo.com.br/?n=");
    ASSERT_TRUE(file.SaveCFG(s));
    const QByteArray written = dir.read(QStringLiteral("config.dvn"));
    ASSERT_EQ(written.size(), ConfigRecord::Length + tail.size());
    EXPECT_EQ(ConfigRecord::UrlAddress.read(written), s.SiteBox);
    // The save rewrites only the record and leaves the trailing 700 bytes as they were.
    EXPECT_EQ(written.mid(ConfigRecord::Length), tail);
}

TEST(ConfigSave, FailureLeavesTheOldFileWhole)
{
    TempAppDir dir;
    const QByteArray stored = withField(blankRecord(), ConfigRecord::Password, "antiga");
    dir.write(QStringLiteral("config.dvn"), stored);
    LiveSettings s;
    ConfigFile file(dir.path());
    file.SETUP(s, Fonts);
    s.SettingsPassword = QStringLiteral("nova");
    // A directory where the temporary file would go is not writable by the save.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool saved = file.SaveCFG(s);
    // Permissions are restored before any check, so TempAppDir can remove the folder.
    QFile::setPermissions(
        dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Root ignores directory permissions, so the save succeeds and the test has nothing to check.
    if (saved)
        GTEST_SKIP() << "running as root: directory permissions do not stop the save";
    EXPECT_FALSE(file.errorString().isEmpty());
    // The failed save left the stored bytes exactly as they were.
    EXPECT_EQ(dir.read(QStringLiteral("config.dvn")), stored);
}

TEST(ConfigSave, ExistingFileThatCannotBeReadIsNotReplaced)
{
    TempAppDir dir;
    // A directory stands where the settings file should be, so it exists but cannot be read as a
    // file.
    QDir(dir.path()).mkdir(QStringLiteral("config.dvn"));
    LiveSettings s;
    ConfigFile file(dir.path());
    // SaveCFG is called without SETUP, and it must refuse rather than replace the directory.
    EXPECT_FALSE(file.SaveCFG(s));
    EXPECT_FALSE(file.errorString().isEmpty());
    EXPECT_TRUE(QFileInfo(file.path()).isDir());
}
