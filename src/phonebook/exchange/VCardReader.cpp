// Reading a vCard file: physical lines unfolded into logical ones (a leading blank, or a
// quoted-printable soft break), each handed to the card being read.
#include "phonebook/exchange/VCardReader.h"

#include "phonebook/exchange/ExchangeMessages.h"
#include "phonebook/exchange/LineReader.h"
#include "phonebook/exchange/VCardContacts.h"
#include "phonebook/exchange/VCardProperty.h"

#include <QIODevice>

namespace Msg = ExchangeMessages;

namespace {

// Whether the property's parameters (before the first ':') name quoted-printable, whose
// soft line breaks ('=' at the end) continue the value on the next line without a blank.
bool isQuotedPrintableLine(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    const QByteArrayView head = colon < 0 ? line : line.first(colon);
    constexpr QByteArrayView qp("QUOTED-PRINTABLE");
    for (qsizetype i = 0; i + qp.size() <= head.size(); ++i)
        if ((head[i] | 0x20) == 'q'
            && VCardProperty::equalsNoCase(head.sliced(i, qp.size()), "QUOTED-PRINTABLE"))
            return true;
    return false;
}

} // namespace

bool VCardReader::read(QIODevice *device, const ContactSink &sink)
{
    m_error.clear();
    LineReader lines(device, MaxLineBytes);
    VCardContacts contacts(sink);
    QByteArray logical;
    int logicalLine = 0;
    bool have = false;
    bool softBreak = false;
    bool quotedPrintable = false;
    QByteArrayView line;
    bool tooLong = false;
    const auto flush = [&] {
        VCardProperty::Line property;
        if (have && VCardProperty::split(logical, property))
            contacts.line(property, logicalLine);
        have = false;
    };
    const auto append = [&](QByteArrayView more) {
        const qsizetype room = MaxLineBytes - logical.size();
        if (room > 0)
            logical.append(more.first(qMin(room, more.size())));
    };
    while (!contacts.stopped() && lines.next(&line, &tooLong)) {
        if (have && softBreak) {
            logical.chop(1); // the '=' of the soft line break
            append(line);
        } else if (have && !line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
            append(line.sliced(1));
        } else {
            flush();
            if (line.trimmed().isEmpty())
                continue;
            logical.resize(0); // keeps its capacity: no allocation per line
            logical.append(line);
            logicalLine = lines.lineNumber();
            have = true;
            quotedPrintable = isQuotedPrintableLine(logical);
        }
        softBreak = quotedPrintable && logical.endsWith('=');
    }
    flush();
    contacts.finish();
    if (lines.failed()) {
        m_error = Msg::ReadFailed.arg(device->errorString());
        return false;
    }
    if (!contacts.sawCard()) {
        m_error = Msg::NotVCard;
        return false;
    }
    return true;
}
