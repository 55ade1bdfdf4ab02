// The Debian package made from the built tree: what it holds, what it declares, that its menu
// entry validates, and that the unpacked program starts and ends cleanly as an installed copy.
// Nothing is compiled here: the package is made with cpack from the binaries already built;
// without them, or without the Debian tools, the tests are skipped.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The build tree comes from a compile definition, so the tests read the binaries of the build they
// belong to.
const QString BuildDir = QStringLiteral(DUVCID_BUILD_DIR);
// Each size is checked twice: the PNG must be in the package, and it must have that pixel size.
const QList<int> IconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

struct ToolResult {
    // Stays -1 when the tool did not end normally, so a timeout or crash never looks like success.
    int exitCode = -1;
    QString out;
    QString err;
};

ToolResult runTool(const QString &program, const QStringList &args, int timeoutMs = 120000)
{
    QProcess p;
    p.start(program, args);
    ToolResult r;
    // waitForFinished also returns false when the program could not be started. In that case
    // errorString carries the reason.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        // Waits again after the kill so the process is reaped before the QProcess is destroyed.
        p.waitForFinished();
        r.err = QStringLiteral("%1 did not finish: %2").arg(program, p.errorString());
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Keys of the [Desktop Entry] group.
QMap<QString, QString> desktopEntry(const QString &path)
{
    // An unreadable file gives an empty map, so each later check of a key sees an empty value and
    // fails.
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    bool inEntry = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Every group header resets the flag. Only a line that trims to exactly "[Desktop Entry]"
        // turns it on, so keys of action groups are ignored.
        if (line.startsWith(u'['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.contains(u'=') && !line.startsWith(u'#'))
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return keys;
}

// Newest modification time among the files the package is made from.
QDateTime newestInput()
{
    // Covers the four binaries, the CPack config, and every file under the built icon, man and doc
    // folders and the source packaging folder.
    QDateTime newest;
    QStringList inputs = {BuildDir + QStringLiteral("/duvcid"), BuildDir + QStringLiteral("/cidsim"),
        BuildDir + QStringLiteral("/duvcid-book"), BuildDir + QStringLiteral("/duvcid-estacao"),
        BuildDir + QStringLiteral("/CPackConfig.cmake")};
    for (const QString &dir :
        {BuildDir + QStringLiteral("/packaging/icons"), BuildDir + QStringLiteral("/packaging/man"),
            BuildDir + QStringLiteral("/packaging/doc"), QStringLiteral(DUVCID_SOURCE_PACKAGING_DIR)}) {
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            inputs << it.next();
    }
    for (const QString &path : inputs) {
        const QDateTime t = QFileInfo(path).lastModified();
        if (!newest.isValid() || t > newest)
            newest = t;
    }
    return newest;
}

// The package made from the built tree, shared by the test processes: made again with cpack
// only when something it is made from changed since. With the Ninja generator cpack builds
// nothing: it packages what is built.
QString freshPackage(QString *error)
{
    // The package and its lock live in the build tree, so separate test processes share one
    // package.
    const QString dir = BuildDir + QStringLiteral("/packaging/check");
    QDir().mkpath(dir);
    QLockFile lock(dir + QStringLiteral(".lock"));
    // A stale time of 0 means the lock is never treated as stale, so a long cpack run in another
    // process is never taken over. lock() blocks until it is free, and the lock is released when
    // the function returns.
    lock.setStaleLockTime(0);
    if (!lock.lock()) {
        *error = QStringLiteral("cannot lock %1").arg(dir);
        return {};
    }
    const QString out = dir + QStringLiteral("/out");
    const auto found = [&] { return QDir(out).entryInfoList({QStringLiteral("duvcid_*.deb")}, QDir::Files); };
    // The package is reused only when exactly one exists and it is newer than every input. found()
    // lists the folder again on each call.
    if (found().size() == 1 && found().first().lastModified() > newestInput())
        return found().first().absoluteFilePath();
    // Old output is removed first, so a successful run leaves only the new package for the count
    // below.
    QDir(out).removeRecursively();
    const ToolResult cpack = runTool(QStringLiteral("cpack"),
        {QStringLiteral("--config"), BuildDir + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"),
            out});
    if (cpack.exitCode != 0) {
        *error = QStringLiteral("cpack failed:\n%1\n%2").arg(cpack.out, cpack.err);
        return {};
    }
    // Exactly one package is expected; none or several is reported with the count.
    if (found().size() != 1) {
        *error = QStringLiteral("cpack made %1 packages in %2").arg(found().size()).arg(out);
        return {};
    }
    return found().first().absoluteFilePath();
}

class DebianPackage : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static state is cleared so that a repeated run of the suite starts fresh.
        s_skip.clear();
        // The first missing tool or build product ends setup with a skip reason, which SetUp turns
        // into a skip of every test.
        for (const char *tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                s_skip = QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
                return;
            }
        }
        for (const char *built : {"duvcid", "cidsim", "duvcid-book", "duvcid-estacao", "CPackConfig.cmake"}) {
            if (!QFileInfo::exists(BuildDir + u'/' + QLatin1String(built))) {
                s_skip = QStringLiteral("%1 has not been built").arg(QLatin1String(built));
                return;
            }
        }
        // Kept until TearDownTestSuite, so every test sees the same unpacked tree.
        s_scratch = std::make_unique<QTemporaryDir>();
        // The unpacked tree must be reachable by the unprivileged user the program runs as.
        ::chmod(QFile::encodeName(s_scratch->path()).constData(), 0755);
        s_deb = freshPackage(&s_error);
        // freshPackage has set s_error, so SetUp fails every test with the reason.
        if (s_deb.isEmpty())
            return;
        s_root = s_scratch->filePath(QStringLiteral("root"));
        // Extracts the package's files, without installing them, under root.
        const ToolResult unpack = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), s_deb, s_root});
        if (unpack.exitCode != 0)
            s_error = QStringLiteral("dpkg-deb -x failed: %1").arg(unpack.err);
    }

    static void TearDownTestSuite() { s_scratch.reset(); }

    void SetUp() override
    {
        // A missing tool is a skip, checked before setup errors, which fail the test.
        if (!s_skip.isEmpty())
            GTEST_SKIP() << s_skip.toStdString();
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
    }

    // The package's files sit under usr/, so paths are given relative to it.
    static QString installed(const QString &path) { return s_root + QStringLiteral("/usr/") + path; }

    static inline std::unique_ptr<QTemporaryDir> s_scratch;
    static inline QString s_skip;
    static inline QString s_error;
    static inline QString s_deb;
    static inline QString s_root;
};

TEST_F(DebianPackage, HoldsProgramsMenuEntryIconsManPagesAndGuide)
{
    const ToolResult contents = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), s_deb});
    ASSERT_EQ(contents.exitCode, 0) << contents.err.toStdString();
    // "-rwxr-xr-x root/root 123 2026-01-01 00:00 ./usr/bin/duvcid": mode and path.
    QMap<QString, QString> modes;
    // The first column of each listing line is the mode and the last is the path. Directory
    // entries end with '/'.
    for (const QString &line : contents.out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
        modes.insert(cols.last(), cols.first());
    }
    QStringList expected = {
        QStringLiteral("./usr/share/applications/duvcid.desktop"),
        QStringLiteral("./usr/share/icons/hicolor/scalable/apps/duvcid.svg"),
        QStringLiteral("./usr/share/man/man1/duvcid.1.gz"),
        QStringLiteral("./usr/share/man/man1/cidsim.1.gz"),
        QStringLiteral("./usr/share/man/man1/duvcid-book.1.gz"),
        QStringLiteral("./usr/share/man/man1/duvcid-estacao.1.gz"),
        QStringLiteral("./usr/share/doc/duvcid/ajuda.html"),
        QStringLiteral("./usr/lib/systemd/system/duvcid-estacao.service"),
        QStringLiteral("./usr/lib/sysusers.d/duvcid.conf"),
        // The browser desk, for the broker's http_dir, with its MQTT client beside it.
        QStringLiteral("./usr/share/duvcid/web/index.html"),
        QStringLiteral("./usr/share/duvcid/web/desk.js"),
        QStringLiteral("./usr/share/duvcid/web/desk.css"),
        QStringLiteral("./usr/share/duvcid/web/mqtt.min.js"),
    };
    for (int size : IconSizes)
        expected << QStringLiteral("./usr/share/icons/hicolor/%1x%1/apps/duvcid.png").arg(size);
    for (const QString &path : expected) {
        ASSERT_TRUE(modes.contains(path)) << path.toStdString() << " missing from\n"
                                          << contents.out.toStdString();
        // Regular data files must be 0644, owned by nobody's execute bit.
        EXPECT_EQ(modes[path], QStringLiteral("-rw-r--r--")) << path.toStdString();
    }
    for (const char *exe :
        {"./usr/bin/duvcid", "./usr/bin/cidsim", "./usr/bin/duvcid-book", "./usr/bin/duvcid-estacao"})
        EXPECT_EQ(modes.value(QLatin1String(exe)), QStringLiteral("-rwxr-xr-x")) << exe;
    // Only the package's own files: no helper, test or build leftovers.
    const QStringList allowed = {QStringLiteral("./"), QStringLiteral("./usr/"), QStringLiteral("./usr/bin/"),
        QStringLiteral("./usr/bin/duvcid"), QStringLiteral("./usr/bin/cidsim"),
        QStringLiteral("./usr/bin/duvcid-book"), QStringLiteral("./usr/bin/duvcid-estacao"),
        QStringLiteral("./usr/lib/"), QStringLiteral("./usr/lib/systemd/"),
        QStringLiteral("./usr/lib/systemd/system/"),
        QStringLiteral("./usr/lib/systemd/system/duvcid-estacao.service"),
        QStringLiteral("./usr/lib/sysusers.d/"), QStringLiteral("./usr/lib/sysusers.d/duvcid.conf")};
    // Anything under ./usr/share/ passes. Every other path must be one of the listed directories
    // or files.
    for (const QString &path : modes.keys())
        EXPECT_TRUE(allowed.contains(path) || path.startsWith(QLatin1String("./usr/share/")))
            << path.toStdString();
    // The service's user comes from the maintainer scripts; the unit is never enabled by them.
    const QString control = s_scratch->filePath(QStringLiteral("control"));
    // -e extracts the control area, where the maintainer scripts are.
    ASSERT_EQ(runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), s_deb, control}).exitCode, 0);
    for (const char *script : {"postinst", "prerm", "postrm"}) {
        const QFileInfo info(control + u'/' + QLatin1String(script));
        EXPECT_TRUE(info.isExecutable()) << script;
        QFile f(info.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << script;
        for (const QByteArray &line : f.readAll().split('\n'))
            EXPECT_FALSE(!line.trimmed().startsWith('#') && line.contains("enable"))
                << script << ": " << line.toStdString();
    }
}

TEST_F(DebianPackage, DeclaresTheQtLibrariesItLinks)
{
    // -f prints only the named control fields, one per line.
    const ToolResult control = runTool(QStringLiteral("dpkg-deb"),
        {QStringLiteral("-f"), s_deb, QStringLiteral("Package"), QStringLiteral("Architecture"),
            QStringLiteral("Depends")});
    ASSERT_EQ(control.exitCode, 0) << control.err.toStdString();
    EXPECT_TRUE(control.out.contains(QLatin1String("Package: duvcid\n"))) << control.out.toStdString();
    // The package holds compiled programs, so it must name a real architecture.
    EXPECT_FALSE(control.out.contains(QLatin1String("Architecture: all"))) << control.out.toStdString();
    // Everything after "Depends:" is searched for each library name.
    const QString depends = control.out.section(QStringLiteral("Depends:"), 1);
    for (const char *lib : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6printsupport6",
             "libqt6serialport6", "libc6", "libstdc++6"})
        EXPECT_TRUE(depends.contains(QLatin1String(lib))) << lib << " not in" << depends.toStdString();
}

TEST_F(DebianPackage, MenuEntryValidatesAndNamesInstalledFiles)
{
    const QString desktop = installed(QStringLiteral("share/applications/duvcid.desktop"));
    const ToolResult validate = runTool(QStringLiteral("desktop-file-validate"), {desktop});
    // desktop-file-validate returns 0 when only hints are printed. The next check also rejects any
    // warning.
    EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString() << validate.err.toStdString();
    // Hints are advice; errors and warnings are not accepted.
    EXPECT_FALSE(
        validate.out.contains(QLatin1String("error:")) || validate.out.contains(QLatin1String("warning:")))
        << validate.out.toStdString();

    const auto entry = desktopEntry(desktop);
    EXPECT_EQ(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(entry.value(QStringLiteral("Categories")), QStringLiteral("Office;Telephony;"));
    EXPECT_FALSE(entry.value(QStringLiteral("Name")).isEmpty());
    EXPECT_TRUE(entry.value(QStringLiteral("Comment")).contains(QStringLiteral("chamadas")));
    // Only the first word of Exec is the program; it must be an executable under usr/bin.
    const QString exec = entry.value(QStringLiteral("Exec")).section(u' ', 0, 0);
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("bin/") + exec)).isExecutable()) << exec.toStdString();
    const QString icon = entry.value(QStringLiteral("Icon"));
    // The Icon key names the scalable file as well as each PNG below.
    EXPECT_TRUE(
        QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon))))
        << icon.toStdString();

    // Each PNG has the size of its folder and a picture in it, not a blank square.
    for (int size : IconSizes) {
        const QImage image(
            installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(icon)));
        // A missing or unreadable PNG loads as a null image with size 0x0, which fails here and
        // stops the test.
        ASSERT_EQ(image.size(), QSize(size, size)) << size;
        EXPECT_TRUE(image.hasAlphaChannel()) << size;
        // A transparent corner and an opaque centre rule out both a blank square and a filled one.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "corner of " << size;
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << "centre of " << size;
    }
}

// The hand-drawn SVG and the PNGs drawn by the program's icon code stay the same picture.
TEST_F(DebianPackage, ScalableIconMatchesTheDrawnIcon)
{
    // Without the SVG plugin the file cannot be read, so the comparison is skipped rather than
    // failed.
    if (!QImageReader::supportedImageFormats().contains("svg"))
        GTEST_SKIP() << "no SVG image reader (Qt SVG plugin) here";
    QImageReader reader(installed(QStringLiteral("share/icons/hicolor/scalable/apps/duvcid.svg")));
    // Rendered at 256 so the SVG can be compared pixel by pixel with the 256x256 PNG.
    reader.setScaledSize(QSize(256, 256));
    const QImage svg = reader.read().convertToFormat(QImage::Format_ARGB32);
    const QImage png = QImage(installed(QStringLiteral("share/icons/hicolor/256x256/apps/duvcid.png")))
                           .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(svg.size(), QSize(256, 256)) << reader.errorString().toStdString();
    ASSERT_EQ(png.size(), QSize(256, 256));
    // Anti-aliased edges differ a little; a moved or recoloured shape differs a lot.
    qint64 difference = 0;
    // Sums the absolute differences of all four channels at every pixel.
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const QRgb a = svg.pixel(x, y);
            const QRgb b = png.pixel(x, y);
            difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b))
                + qAbs(qAlpha(a) - qAlpha(b));
        }
    }
    // The mean per pixel must stay under 3 out of a possible 1020. Over 65536 pixels, a total of
    // 196608 gives exactly 3.0 and fails.
    EXPECT_LT(double(difference) / (256 * 256), 3.0);
}

// Started as a user who cannot write beside the executable, like a copy in /usr/bin: with no
// device it waits on the port question; it stays up, keeps its lock in the per-user data
// directory, and SIGTERM ends it with status 0.
TEST_F(DebianPackage, UnpackedProgramStartsOffscreenAndEndsOnSigterm)
{
    const QString bin = installed(QStringLiteral("bin"));
    // With bin at 0555 an ordinary user cannot write there, but root can, which is why a root run
    // drops to another user below.
    ASSERT_EQ(::chmod(QFile::encodeName(bin).constData(), 0555), 0);
    // Restores write access on leaving, so the scratch folder can be removed at teardown.
    const auto writable = qScopeGuard([&] { ::chmod(QFile::encodeName(bin).constData(), 0755); });
    const bool asRoot = ::geteuid() == 0;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (asRoot && setpriv.isEmpty())
        GTEST_SKIP() << "running as root without setpriv: cannot start the program as an ordinary user";

    const QString home = s_scratch->filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config/DuvCid")));
    // Port 1 is a path that cannot open, so no real serial port of this machine is touched.
    QFile conf(home + QStringLiteral("/.config/DuvCid/DuvCid.conf"));
    // Com1 names a path under home that does not exist, and CommPort=1 selects it.
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("[Properties]\nCom1=%1/no-such-tty\nCommPort=1\n").arg(home).toUtf8());
    conf.close();
    // The runtime folder is made 0700, as the XDG runtime rules expect.
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/run")));
    ::chmod(QFile::encodeName(home + QStringLiteral("/run")).constData(), 0700);
    if (asRoot) {
        // Hands home to the same uid and gid the program is started with below, so it can write
        // its settings and data there.
        const ToolResult giveHome
            = runTool(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"), home});
        ASSERT_EQ(giveHome.exitCode, 0) << giveHome.err.toStdString();
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen rendering, with DISPLAY and WAYLAND_DISPLAY removed, keeps the program off any
    // real screen.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Every XDG location points inside home, so nothing outside the scratch folder is read or
    // written.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    QProcess app;
    app.setProcessEnvironment(env);
    app.setWorkingDirectory(home);
    const QString exe = bin + QStringLiteral("/duvcid");
    // setpriv drops to the same uid and gid given home above and clears the supplementary groups
    // before running the program.
    if (asRoot)
        app.start(setpriv,
            {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                QStringLiteral("--clear-groups"), QStringLiteral("--"), exe});
    else
        app.start(exe, {});
    ASSERT_TRUE(app.waitForStarted(10000)) << app.errorString().toStdString();

    const QString dataDir = home + QStringLiteral("/.local/share/DuvCid/DuvCid");
    const QString lock = dataDir + QStringLiteral("/.duvcid.lock");
    // waitForFinished returning false after 2 s means the program is still up. If it ended early,
    // its status and stderr are printed.
    EXPECT_FALSE(app.waitForFinished(2000)) << "ended early, status " << app.exitCode() << "\n"
                                            << app.readAllStandardError().toStdString();
    ASSERT_EQ(app.state(), QProcess::Running);
    EXPECT_TRUE(QFileInfo::exists(lock)) << "no lock in " << dataDir.toStdString();

    // duvcid-book installed beside it finds the same folder without --dir, so it refuses to
    // change the phone book while the program runs there.
    QProcess tool;
    // Same environment and user as the program, so the tool resolves the same data folder.
    tool.setProcessEnvironment(env);
    tool.setWorkingDirectory(home);
    // The vCard file need not exist: the test only expects exit status 2 with the data folder
    // named on stderr.
    const QStringList toolArgs = {QStringLiteral("import"), home + QStringLiteral("/contatos.vcf")};
    if (asRoot)
        tool.start(setpriv,
            QStringList {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                QStringLiteral("--clear-groups"), QStringLiteral("--"), bin + QStringLiteral("/duvcid-book")}
                + toolArgs);
    else
        tool.start(bin + QStringLiteral("/duvcid-book"), toolArgs);
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardError()).contains(dataDir));

    // On Unix, terminate() sends SIGTERM.
    app.terminate(); // SIGTERM
    ASSERT_TRUE(app.waitForFinished(15000)) << "still running after SIGTERM";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    // A clean exit must remove the lock, so a later start does not find it held.
    EXPECT_FALSE(QFileInfo::exists(lock)) << "lock left behind";

    // Nothing written beside the executable.
    QStringList beside = QDir(bin).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The listing includes hidden entries, so a lock or dot file written into bin would also show.
    beside.sort();
    EXPECT_EQ(beside,
        (QStringList {QStringLiteral("cidsim"), QStringLiteral("duvcid"), QStringLiteral("duvcid-book"),
            QStringLiteral("duvcid-estacao")}));
}

} // namespace
