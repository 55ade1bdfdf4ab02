/*
 * Builds and fills the settings window's combo boxes. setListText and listText work as a pair: a
 * value the list lacks is left with no current index and kept as placeholder text, and listText
 * reads it back, so a loaded value survives to the save. PopupCombo runs its owner's callback just
 * before its dropdown opens.
 */
#include "settings/widgets/SettingsLists.h"

#include "settings/GetCor.h"
#include "settings/widgets/ColorResolver.h"

#include <QPainter>

void SettingsLists::PopupCombo::showPopup()
{
    // An empty callback is skipped, and the dropdown opens either way.
    if (onPopup)
        onPopup();
    QComboBox::showPopup();
}

SettingsLists::PopupCombo *SettingsLists::makeList(
    QWidget *parent, const char *name, const QStringList &entries, const QString &tip)
{
    auto *list = new PopupCombo(parent);
    list->setObjectName(QLatin1String(name));
    list->addItems(entries);
    if (!tip.isEmpty())
        list->setToolTip(tip);
    return list;
}

QStringList SettingsLists::numbered(int from, int to, int width)
{
    QStringList out;
    for (int n = from; n <= to; ++n)
        out.append(QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')));
    return out;
}

void SettingsLists::setListText(QComboBox *list, const QString &text, Qt::MatchFlags match)
{
    const QSignalBlocker quiet(list);
    const int index = list->findText(text, match);
    // When nothing matches, index -1 clears the selection and the placeholder shows the text
    // instead.
    list->setCurrentIndex(index);
    // Emptied on a match, so a value missing earlier cannot show again if the selection is later
    // cleared.
    list->setPlaceholderText(index < 0 ? text : QString());
}

QString SettingsLists::listText(const QComboBox *list)
{
    return list->currentIndex() >= 0 ? list->currentText() : list->placeholderText();
}

void SettingsLists::selectEntry(QComboBox *list, const QString &entry)
{
    // The default match is exact and case-sensitive, so an entry is added only when no identical
    // text exists.
    int index = list->findText(entry);
    if (index < 0) {
        list->addItem(entry);
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
}

QIcon SettingsLists::swatch(const QString &name, const QPalette &palette)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // An unknown name gives number 0, which in the 0x00BBGGRR form is black.
    painter.setBrush(ColorResolver::fromNumber(ColorNumber::forName(name).value_or(0), palette));
    // With the one-pixel pen, an outline from 0 to 13 covers the whole 14 by 14 pixmap.
    painter.drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}
