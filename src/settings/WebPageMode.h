#pragma once

#include <QStringList>
#include <QStringView>

// What a received call opens in the browser, behind the texts config.dvn stores.
enum class WebPageMode {
    Off, // "Nao": nothing
    Address, // "Sim1": the address alone
    Number, // "Sim2": the address and the caller's number
    Frame, // "Sim3": the address and the frame as received
    Unknown, // any other text: the previous address again
};

namespace WebPageModes {

// The mode a stored text stands for, blanks around it ignored.
inline WebPageMode parse(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t == u"Nao")
        return WebPageMode::Off;
    if (t == u"Sim1")
        return WebPageMode::Address;
    if (t == u"Sim2")
        return WebPageMode::Number;
    if (t == u"Sim3")
        return WebPageMode::Frame;
    return WebPageMode::Unknown;
}

} // namespace WebPageModes
