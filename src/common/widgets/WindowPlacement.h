#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

// Makes a window belong to the window it was opened from (it stays above that window and
// goes with it), opens it centred on that window the first time and where the user left it
// afterwards (WindowMemory), always inside the available area of a screen that exists. Its
// place is kept when it is moved, resized or hidden.
class WindowPlacement final : public QObject
{
    Q_OBJECT
public:
    // name: the window's entry in DuvCid.conf ("Agenda"). owner: the window it belongs to; null
    // for the main window, which is centred on its screen. Returns the placement, a child of
    // window; attaching twice returns the first.
    static WindowPlacement *attach(QWidget *window, QWidget *owner, const QString &name);
    static WindowPlacement *of(const QWidget *window);

    QString name() const { return m_name; }
    // Places the window now (done by itself each time the window is shown).
    void place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowPlacement(QWidget *window, const QString &name);
    void remember();
    QWidget *shownOwner() const;

    QWidget *m_window;
    QString m_name;
    QTimer m_rememberLater;
    bool m_placing = false;
};
