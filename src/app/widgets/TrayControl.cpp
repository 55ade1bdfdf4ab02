/*
 * Keeps the notification-area icon in step with MonitoringStatus and turns its menu actions and
 * clicks into signals. follow() sets the icon and tooltip; it runs at construction, on each status
 * change and whenever the tip line is set. The tray is held through a QPointer, so when the window
 * deletes it first, follow and the destructor do nothing.
 */
#include "app/widgets/TrayControl.h"

#include "app/AppMessages.h"
#include "app/MonitoringStatus.h"
#include "app/widgets/AppIcon.h"

#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

TrayControl::TrayControl(QSystemTrayIcon &tray, MonitoringStatus &status, QObject *parent)
    : QObject(parent)
    , m_tray(&tray)
    , m_status(status)
    , m_menu(std::make_unique<QMenu>())
{
    m_menu->setObjectName(QStringLiteral("TrayMenu"));
    // Each action's triggered signal is connected straight to one of this class's signals, given
    // as a member pointer.
    auto add = [this](const char *name, const QString &caption, void (TrayControl::*signal)()) {
        QAction *a = m_menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, signal);
        return a;
    };
    add("TrayShow", AppMessages::TrayShow, &TrayControl::showRequested);
    add("TrayAgenda", AppMessages::TrayPhoneBook, &TrayControl::phoneBookRequested);
    m_menu->addSeparator();
    add("TraySair", AppMessages::TrayQuit, &TrayControl::quitRequested);
    m_tray->setContextMenu(m_menu.get());

    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Single and double clicks show the window; a context click is left to the menu.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT showRequested();
    });
    connect(&m_status, &MonitoringStatus::changed, this, &TrayControl::follow);
    follow();
}

TrayControl::~TrayControl()
{
    // The menu is detached before the unique_ptr deletes it, so the tray never keeps a pointer to
    // a destroyed menu.
    if (m_tray)
        m_tray->setContextMenu(nullptr);
}

QIcon TrayControl::notRecordingIcon()
{
    QIcon icon;
    // Each size is drawn on its own pixmap, so small icons get their own pen and font sizes
    // instead of a scaled-down copy.
    for (int size : {16, 22, 24, 32, 48, 64}) {
        // Greyed out, with a red warning triangle: not only a colour change.
        QPixmap base = AppIcon::icon().pixmap(size, size, QIcon::Disabled);
        QPainter p(&base);
        p.setRenderHint(QPainter::Antialiasing);
        // For size 32: s = 19.2, the box spans 12.8..32 in the lower right corner, the pen is
        // max(1, 1.33) wide and the font is 13 px; for size 16 the font reaches its minimum of 6
        // px.
        const qreal s = size * 0.6;
        const QRectF box(size - s, size - s, s, s);
        QPolygonF triangle;
        triangle << QPointF(box.center().x(), box.top()) << box.bottomRight() << box.bottomLeft();
        p.setPen(QPen(Qt::white, qMax(1.0, size / 24.0)));
        p.setBrush(QColor(210, 20, 20));
        p.drawPolygon(triangle);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(qMax(6, int(s * 0.7)));
        p.setFont(font);
        p.setPen(Qt::white);
        // The text box starts 15% of s lower, so the mark sits in the wider lower part of the
        // triangle.
        p.drawText(box.adjusted(0, s * 0.15, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
        p.end();
        icon.addPixmap(base);
    }
    return icon;
}

void TrayControl::follow()
{
    if (!m_tray)
        return;
    // The warning icon is drawn again at every call; it is not cached.
    m_tray->setIcon(m_status.recording() ? AppIcon::icon() : notRecordingIcon());
    // A non-empty tip line goes on its own line under the status tip.
    m_tray->setToolTip(m_tipLine.isEmpty() ? m_status.trayTip() : m_status.trayTip() + u'\n' + m_tipLine);
}

void TrayControl::setTipLine(const QString &line)
{
    m_tipLine = line;
    follow();
}
