#pragma once

#include "device/LinkActivity.h"

#include <QWidget>

class QLabel;

// The three link images: modemtx (something was sent), modemrx (something was received) and
// modemoff (idle), one of them shown at a time.
class LinkActivityImages final : public QWidget
{
    Q_OBJECT
public:
    explicit LinkActivityImages(QWidget *parent = nullptr);

    void showImage(ActivityImage image);
    // The link part of the display tick: shows the image for LinkActivity and lowers it.
    void Timer5_Timer(int &LinkActivity) { showImage(Timer5LinkActivity(LinkActivity)); }

    QLabel *modemtx() const { return m_tx; }
    QLabel *modemrx() const { return m_rx; }
    QLabel *modemoff() const { return m_off; }

private:
    QLabel *m_tx;
    QLabel *m_rx;
    QLabel *m_off;
};
