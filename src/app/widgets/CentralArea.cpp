/*
 * Builds the main window's central widget from top to bottom: a row with a clickable logo, the
 * line panel and the link-activity images; the monitoring banner; the call list; and a progress
 * bar with a cancel button that stay hidden until needed. The constructor creates every child
 * widget and stores it in a member. followDevice, followSettingsWindow, showAtRest and
 * showLineSlots then use those members, so they work only after construction. Device and
 * settings-window signals drive the widgets directly through connections, and no other state is
 * kept.
 */
#include "app/widgets/CentralArea.h"

#include "app/AppMessages.h"
#include "app/widgets/AppIcon.h"
#include "app/widgets/MonitoringBanner.h"
#include "calllog/widgets/CallListView.h"
#include "device/DeviceController.h"
#include "device/LinkActivity.h"
#include "device/widgets/LinePanel.h"
#include "device/widgets/LinkActivityImages.h"
#include "settings/LiveSettings.h"
#include "settings/widgets/Cidcfg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A label that reports a click: the logo Image7.
class ClickableLabel final : public QLabel
{
public:
    using QLabel::QLabel;
    // Empty by default; a press with no handler set only does what QLabel does.
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The base handler runs first. The callback fires on the press, not on the release.
        QLabel::mousePressEvent(event);
        if (onClick)
            onClick();
    }
};

} // namespace

CentralArea::CentralArea(MonitoringStatus &monitoring, CallListModel &calls, QWidget *parent)
    : QWidget(parent)
{
    // Widgets are added in the order they appear on screen: top row, banner, call list, download
    // row.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // buildTop also fills m_logo, m_linePanel and m_activity, which showAtRest and followDevice
    // dereference.
    layout->addLayout(buildTop());

    // Picture1 has no role any more; it stays hidden as it always did.
    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->hide();

    // The banner sits right above the call list, where the attendant looks.
    layout->addWidget(new MonitoringBanner(monitoring, this));
    m_listView = new CallListView(this);
    m_listView->setObjectName(QStringLiteral("ListView1"));
    m_listView->setCallModel(&calls);
    // The stretch of 1 gives the call list all spare height, so the other rows keep their natural
    // size.
    layout->addWidget(m_listView, 1);
    layout->addLayout(buildDownloadRow());
}

QLayout *CentralArea::buildTop()
{
    auto *top = new QHBoxLayout;
    auto *logo = new ClickableLabel(this);
    logo->setObjectName(QStringLiteral("Image7"));
    logo->setPixmap(AppIcon::logo(48));
    logo->setToolTip(QStringLiteral("Contato do fabricante"));
    logo->setCursor(Qt::PointingHandCursor);
    logo->onClick = [this] { Q_EMIT logoClicked(); };
    m_logo = logo;
    top->addWidget(m_logo);

    m_linePanel = new LinePanel(this);
    m_linePanel->setObjectName(QStringLiteral("linePanel"));
    top->addWidget(m_linePanel, 1);

    m_activity = new LinkActivityImages(this);
    m_activity->setObjectName(QStringLiteral("activity"));
    top->addWidget(m_activity);
    return top;
}

QLayout *CentralArea::buildDownloadRow()
{
    // The cancel button beside the progress bar; both show while a download is pending.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // The value stays at 1 until the device's downloadProgress signal sets it.
    m_progress->setRange(0, 801);
    m_progress->setValue(1);
    m_progress->hide();
    row->addWidget(m_progress, 1);
    m_cancelDownload = new QPushButton(AppMessages::DownloadCancel, this);
    m_cancelDownload->setObjectName(QStringLiteral("CancelDownload"));
    m_cancelDownload->hide();
    row->addWidget(m_cancelDownload);
    return row;
}

void CentralArea::showAtRest()
{
    m_linePanel->ClearRecIcons();
    m_linePanel->ClearLineIcons();
    m_activity->showImage(ActivityImage::Off);
    m_logo->show();
    m_picture1->hide();
}

void CentralArea::followDevice(DeviceController &device)
{
    // One visibility signal drives both the bar and the cancel button, so they always show and
    // hide together.
    connect(&device, &DeviceController::downloadProgress, m_progress, &QProgressBar::setValue);
    connect(&device, &DeviceController::downloadProgressVisible, m_progress, &QWidget::setVisible);
    connect(&device, &DeviceController::downloadProgressVisible, m_cancelDownload, &QWidget::setVisible);
    connect(m_cancelDownload, &QPushButton::clicked, &device, &DeviceController::cancelDownload);
    connect(&device, &DeviceController::lineStateChanged, m_linePanel, &LinePanel::setLineShown);
    // Qt stacks override cursors, so each true must be followed by a false, or the wait cursor
    // stays.
    connect(&device, &DeviceController::busyCursor, this, [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

void CentralArea::followSettingsWindow(Cidcfg &window, const LiveSettings &settings)
{
    connect(&window, &Cidcfg::appearanceChanged, this,
        [this, &settings] { m_listView->applyAppearance(settings); });
    // saved has two connections here, one for column widths and one for line slots. Both run on
    // every save, in connection order.
    connect(&window, &Cidcfg::saved, this,
        [this, &settings] { m_listView->applyColumnWidths(settings.FontSize); });
    // The busy-line panel shows the monitored lines as soon as their count is chosen.
    connect(&window, &Cidcfg::liveSettingChanged, this, [this, &settings](LiveSetting which) {
        if (which == LiveSetting::LineCount)
            showLineSlots(settings);
    });
    // Cancelling or saving reapplies the slot count from the settings as they stand at that
    // moment.
    connect(&window, &Cidcfg::cancelled, this, [this, &settings] { showLineSlots(settings); });
    connect(&window, &Cidcfg::saved, this, [this, &settings] { showLineSlots(settings); });
}

void CentralArea::showLineSlots(const LiveSettings &settings)
{
    const int lines = settings.lineCount();
    // Example: with line states reported and lineCount 3, there are 3 slots; with lineCount 0,
    // LinePanel::LineCount slots; without line states, 0 slots.
    m_linePanel->setSlotCount(settings.reportsLineStates() ? (lines >= 1 ? lines : LinePanel::LineCount) : 0);
}
