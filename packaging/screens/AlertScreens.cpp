// Pictures of the call alerts for the README: the caller card of a contact with its last calls,
// and the desktop notification of a call as the desktop's notification daemon shows it.
// Usage (X display and session bus with a notification daemon, see docs/screens/README.md):
//   duvcid_alert_screens <output folder>
#include "app/widgets/AppIcon.h"
#include "calllog/CallLogRecord.h"
#include "history/HistoryIndex.h"
#include "notify/DesktopNotifier.h"
#include "notify/NotifySettings.h"
#include "notify/widgets/CallerCard.h"
#include "notify/widgets/CallerCards.h"
#include "phonebook/PhoneBook.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// Pumps the event loop for about ms milliseconds in 20 ms steps. Integer division drops the
// remainder, so settle(50) runs two rounds (40 ms) and any value under 20 runs none.
void settle(int ms)
{
    for (int i = 0; i < ms / 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// A shop's phone book and two weeks of daily logs with the customer's calls.
void writeDemo(const QString &dir, const QDate &today)
{
    // The single contact is written as phone.dat in the demo folder, so the PhoneBook opened later
    // on that folder finds it.
    PhoneRecord ana;
    ana[PhoneRecord::Nome] = QStringLiteral("Ana Souza Confecções");
    ana[PhoneRecord::Contato] = QStringLiteral("Ana Souza");
    ana[PhoneRecord::Endereco] = QStringLiteral("Rua das Flores, 120");
    ana[PhoneRecord::Bairro] = QStringLiteral("Centro");
    ana[PhoneRecord::Cidade] = QStringLiteral("Campinas");
    ana[PhoneRecord::Uf] = QStringLiteral("SP");
    ana[PhoneRecord::Mail1] = QStringLiteral("ana@souzaconfeccoes.example");
    ana[PhoneRecord::LFone1] = QStringLiteral("1133334444");
    ana[PhoneRecord::LFone2] = QStringLiteral("11988887777");
    ana[PhoneRecord::Obs]
        = QStringLiteral("Cliente desde 2019. Prefere entrega à tarde.\r\nPedido grande todo início de mês.");
    QFile book(QDir(dir).filePath(QStringLiteral("phone.dat")));
    if (book.open(QIODevice::WriteOnly))
        book.write(ana.toBytes());
    // Counts d down from 13 to 0, so the 14 files end on today. Each day is written to its own
    // log, named from the month and day.
    for (int d = 13; d >= 0; --d) {
        const QDate day = today.addDays(-d);
        QByteArray bytes;
        // Days with d divisible by 3 (0, 3, 6, 9, 12) get two calls and the rest get one, which
        // gives 19 records.
        for (int c = 0; c < (d % 3 == 0 ? 2 : 1); ++c) {
            // The hour stays in 9..17 and the minute in 0..59. For example, d=1 and c=0 give
            // 9+7=16 and 13, so the time is "16:13".
            const QString time = QStringLiteral("%1:%2")
                                     .arg(9 + (d * 7 + c * 4) % 9, 2, 10, QLatin1Char('0'))
                                     .arg((d * 13 + c * 29) % 60, 2, 10, QLatin1Char('0'));
            bytes += CallLogRecord {(d + c) % 4 == 1 ? "E" : "R", QString::number(1 + (d + c) % 4), "", "",
                QStringLiteral("1133334444"), "", time, "--:--:--", ana[PhoneRecord::Nome]}
                         .toLine();
        }
        QFile log(QDir(dir).filePath(QStringLiteral("log%1.idc").arg(day.toString(QStringLiteral("MMdd")))));
        if (log.open(QIODevice::WriteOnly))
            log.write(bytes);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: duvcid_alert_screens <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // QTemporaryDir deletes the folder when it is destroyed, so the demo book and logs vanish when
    // the program exits.
    QTemporaryDir dir;
    const QDate today = QDate::currentDate();
    writeDemo(dir.path(), today);
    PhoneBook book(dir.path());
    book.open();
    book.GeraRef();
    HistoryIndex history;
    // Loads the history with the same date that named the log files, so both agree on which day is
    // today.
    history.load(dir.path(), today);

    CallerCards cards(book, history);
    CallerCard *card = cards.open(QStringLiteral("1133334444"));
    // Leaves the card time to lay out and paint before it is grabbed.
    settle(400);
    bool ok = card && card->grab().save(QDir(out).filePath(QStringLiteral("caller-card.png")), "PNG");
    card->hide();

    NotifySettings settings;
    settings.notifySecs = 60;
    DesktopNotifier notifier(settings, QDBusConnection::sessionBus());
    // The icon goes into the temporary folder. The notifier gets its path only when the save
    // succeeds, and otherwise the notification has no icon path.
    const QString icon = dir.filePath(QStringLiteral("duvcid.png"));
    if (AppIcon::icon().pixmap(64, 64).save(icon))
        notifier.setIconPath(icon);
    bool shown = false;
    QObject::connect(&notifier, &DesktopNotifier::shown, [&] { shown = true; });
    CallEvent call;
    call.record
        = {QStringLiteral("R"), QStringLiteral("3"), QString(), QString(), QStringLiteral("1133334444"),
            QString(), QString(), QString(), QStringLiteral("Ana Souza Confecções")};
    call.when = QDateTime::currentDateTime();
    notifier.deliver(call);
    // Each settle(50) waits 40 ms, so this polls for the shown signal for roughly 4 s. The extra
    // 800 ms afterwards lets the daemon finish drawing.
    for (int i = 0; i < 100 && !shown; ++i)
        settle(50);
    settle(800);
    // A missing answer or a missing screen ends with exit code 1, although the caller-card picture
    // may already be saved.
    if (!shown || !QGuiApplication::primaryScreen()) {
        std::fprintf(stderr, "no notification daemon answered\n");
        return 1;
    }
    // The daemon draws at the top right of the screen.
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    // Grabs a 360×120 strip from the whole desktop (window 0), 40 pixels from the top and flush
    // right. On a 1920-wide screen it starts at x=1560.
    const QPixmap shot = screen->grabWindow(0, area.width() - 360, 40, 360, 120);
    // The save comes before the && so it runs even when the card picture failed. Either failure
    // gives exit code 1.
    ok = shot.save(QDir(out).filePath(QStringLiteral("notification.png")), "PNG") && ok;
    return ok ? 0 : 1;
}
