/*
 * Builds the about window from fixed texts, two pictures drawn in code, and the distributor's
 * details. Every text goes into a plain-text label that stays hidden when its text is empty, so a
 * copy without a distributor file shows only the program's own lines. INFO_Click keeps at most one
 * such window alive through a guarded static pointer. Because the window deletes itself on close,
 * the next click rebuilds it and reads the distributor file again.
 */
#include "help/widgets/Cidinfo.h"

#include "DuvCidVersion.h"
#include "common/widgets/WindowPlacement.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSettings>
#include <QShortcut>
#include <QVBoxLayout>

namespace AboutTexts {
// Fixed Portuguese texts; %1 in MadeBy and Version, and %1 and %2 in DataDir, are filled with arg
// in the constructor.
inline const QString Company = QStringLiteral("DuvCid - Identificador de Chamadas");
inline const QString MadeBy = QStringLiteral("Distribuído por %1");
inline const QString Warning
    = QStringLiteral("Este programa destina-se exclusivamente ao uso com os identificadores de chamadas e os "
                     "gravadores de chamadas compatíveis com ele.");
inline const QString Version = QStringLiteral("Versão %1");
inline const QString DataDir = QStringLiteral("Pasta de dados: %1\nConfiguração da porta serial: %2");
} // namespace AboutTexts

namespace {

// Three signal arcs above a line: the incoming call the program shows.
QPixmap signalPicture(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1f, 0x6f, 0xb5), 3, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre(width / 2.0, height - 6.0);
    for (int i = 1; i <= 3; ++i) {
        // The three radii are even steps of the height less a margin. For signalPicture(64, 40)
        // they are 10, 20 and 30, around a centre at y 34. Qt angles are in sixteenths of a
        // degree, so each arc starts at 45 degrees and spans 90, which is the upper quarter.
        const qreal r = i * (height - 10) / 3.0;
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    }
    p.setBrush(QColor(0x1f, 0x6f, 0xb5));
    p.drawEllipse(centre, 3, 3);
    return pixmap;
}

} // namespace

QPixmap Cidinfo::logo(int size)
{
    // Every measure below is a fraction of size, so the logo keeps its shape at any size; the
    // window asks for 96.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps the rounded corners inside the pixmap.
    const QRectF box(1, 1, size - 2, size - 2);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, QColor(0x2e, 0x8b, 0xd8));
    fill.setColorAt(1, QColor(0x12, 0x4a, 0x80));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, size * 0.18, size * 0.18);

    // A handset: two rounded ends joined by a bar.
    QPainterPath handset;
    // The curve from 0.22 to 0.78 of the width, bowed upward, is the handset's grip; the two
    // rounded rectangles drawn next are its ends.
    const qreal s = size;
    handset.moveTo(s * 0.22, s * 0.62);
    handset.cubicTo(s * 0.22, s * 0.30, s * 0.78, s * 0.30, s * 0.78, s * 0.62);
    p.setPen(QPen(Qt::white, s * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(handset);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(s * 0.13, s * 0.58, s * 0.2, s * 0.14), s * 0.04, s * 0.04);
    p.drawRoundedRect(QRectF(s * 0.67, s * 0.58, s * 0.2, s * 0.14), s * 0.04, s * 0.04);

    QFont font = p.font();
    font.setBold(true);
    // The name's pixel size is 16 percent of the logo, with a floor of 6: logo(96) uses 15 pixels,
    // and any logo under 38 pixels uses 6.
    font.setPixelSize(qMax(6, int(s * 0.16)));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, s * 0.74, s, s * 0.22), Qt::AlignCenter, QStringLiteral("DuvCid"));
    return pixmap;
}

Cidinfo::Cidinfo(const QString &appDir, const QString &settingsStore,
    const HelpFiles::DistributorInfo &distributor, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Cidinfo"));
    setWindowTitle(QStringLiteral("Informações sobre o programa"));
    // Needed by INFO_Click: deleting the window on close clears its QPointer, so a new window is
    // built on the next click.
    setAttribute(Qt::WA_DeleteOnClose);

    // Plain text keeps a distributor's name, mail or text from being read as markup. Selectable
    // text lets the user copy it. A label built with empty text starts hidden.
    const auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setVisible(!text.isEmpty());
        return l;
    };
    // Image labels are built with empty text and are therefore hidden, so show() is needed once
    // the pixmap is set.
    Image1 = label("Image1", {});
    Image1->setPixmap(logo(96));
    Image1->show();
    Image2 = label("Image2", {});
    Image2->setPixmap(signalPicture(64, 40));
    Image2->show();
    AboutText = label("AboutText", AboutTexts::Company);
    QFont big = AboutText->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    AboutText->setFont(big);
    // The distributor's texts, as the distributor wrote them: nothing is shown without them.
    Label6
        = label("Label6", distributor.name.isEmpty() ? QString() : AboutTexts::MadeBy.arg(distributor.name));
    AboutText1Web = label("AboutText1Web", distributor.site);
    if (!distributor.site.isEmpty()) {
        AboutText1Web->setTextFormat(Qt::RichText);
        // Only here does a label switch to rich text. The site is HTML-escaped both in the href
        // and in the link text, and distributorInfo has already dropped any site that is not an
        // http or https address with a host.
        AboutText1Web->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(distributor.site.toHtmlEscaped()));
        AboutText1Web->setTextInteractionFlags(Qt::TextBrowserInteraction);
        AboutText1Web->setOpenExternalLinks(true);
    }
    AboutText1Mail = label("AboutText1Mail", distributor.mail);
    lblDistributor = label("lblDistributor", distributor.text);
    lblWarning = label("lblWarning", AboutTexts::Warning);
    Programador = label("Programador", AboutTexts::Version.arg(QLatin1String(DuvCidVersion::Text)));
    // appDir and settingsStore are shown as given, one on each of the two lines of DataDir.
    dataDir = label("dataDir", AboutTexts::DataDir.arg(appDir, settingsStore));

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("About"));
    auto *texts = new QVBoxLayout(frame);
    // The order sets the reading order: name and version first, then the distributor's lines, then
    // the warning and the data folder. Hidden labels take no space.
    for (QLabel *l :
        {AboutText, Programador, Label6, AboutText1Web, AboutText1Mail, lblDistributor, lblWarning, dataDir})
        texts->addWidget(l);
    texts->addStretch();
    auto *pictures = new QVBoxLayout;
    pictures->addWidget(Image1);
    pictures->addWidget(Image2, 0, Qt::AlignHCenter);
    pictures->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(pictures);
    layout->addWidget(frame, 1);
    resize(560, 320);
    // Escape closes the window, and with WA_DeleteOnClose also deletes it.
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &QWidget::close);
}

Cidinfo *INFO_Click(const QString &appDir, QWidget *parent)
{
    // The QPointer becomes null once the window is deleted, so after a close a new window is made.
    // While the window is open, the same one is brought to the front.
    static QPointer<Cidinfo> window;
    if (!window) {
        // A temporary QSettings for organisation and application "DuvCid" is built only for its
        // file name, which the window shows as the serial settings store.
        const QString store = QSettings(QStringLiteral("DuvCid"), QStringLiteral("DuvCid")).fileName();
        window = new Cidinfo(appDir, store, HelpFiles::distributorInfo(appDir), parent);
        // The key "Sobre" is passed to WindowPlacement::attach with the window and its parent,
        // only when the window is created.
        WindowPlacement::attach(window, parent, QStringLiteral("Sobre"));
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
