#pragma once

#include <QComboBox>
#include <QIcon>

#include <functional>

// The settings window's lists: opened lists report themselves for the help box, and a value a
// list does not hold stays shown (as the placeholder) rather than being dropped.
namespace SettingsLists {

class PopupCombo final : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> onPopup;

    void showPopup() override;
};

PopupCombo *makeList(QWidget *parent, const char *name, const QStringList &entries, const QString &tip);
// from..to as decimal text, zero-padded to width.
QStringList numbered(int from, int to, int width);
// Shows text in a list without emitting its change signals.
void setListText(QComboBox *list, const QString &text,
    Qt::MatchFlags match = Qt::MatchFixedString | Qt::MatchCaseSensitive);
// The text the list shows, its placeholder included.
QString listText(const QComboBox *list);
// Selects entry, adding it when the list does not have it yet.
void selectEntry(QComboBox *list, const QString &entry);
// A small square of a named colour for the colour lists.
QIcon swatch(const QString &name, const QPalette &palette);

} // namespace SettingsLists
