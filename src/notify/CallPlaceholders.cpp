/*
 * Captures one call's values as text once, at construction, and substitutes them for
 * brace-delimited names in a template. expand scans from left to right, copying literal text and
 * looking up each candidate name through value. A name is replaced only when its closing brace
 * comes before any other opening brace.
 */
#include "notify/CallPlaceholders.h"

#include "notify/NotifyMessages.h"

// A name of "-" counts as no name, so {nome} expands to nothing, and a phoneRecord of 0 or less
// gives an empty {registro}. The date and time use fixed formats rather than the locale's.
CallPlaceholders::CallPlaceholders(const CallEvent &call)
    : m_numero(call.record.number)
    , m_nome(call.record.name == u"-" ? QString() : call.record.name)
    , m_linha(call.record.line)
    , m_tipo(call.received() ? NotifyMessages::Received : NotifyMessages::Made)
    , m_data(call.when.date().toString(QStringLiteral("yyyy-MM-dd")))
    , m_hora(call.when.time().toString(QStringLiteral("HH:mm:ss")))
    , m_registro(call.phoneRecord > 0 ? QString::number(call.phoneRecord) : QString())
{
}

bool CallPlaceholders::value(QStringView name, QString &out) const
{
    // The entries hold references to the members, so a lookup copies nothing until a match. Names
    // are compared exactly, so "Nome" is unknown.
    const struct {
        const char16_t *name;
        const QString &value;
    } table[] = {
        {u"numero", m_numero},
        {u"nome", m_nome},
        {u"linha", m_linha},
        {u"tipo", m_tipo},
        {u"data", m_data},
        {u"hora", m_hora},
        {u"registro", m_registro},
    };
    for (const auto &entry : table) {
        if (name == QStringView(entry.name)) {
            out = entry.value;
            return true;
        }
    }
    return false;
}

QString CallPlaceholders::expand(
    const QString &text, const std::function<QString(const QString &)> &encode) const
{
    QString out;
    out.reserve(text.size() + 32);
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'{', i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        const qsizetype close = text.indexOf(u'}', open + 1);
        // For "{a{nome}", open is 0, close is 7 and nextOpen is 2, which is less than 7. The first
        // brace is therefore kept, the scan resumes at 1, "a" is copied, and "{nome}" is then
        // replaced.
        const qsizetype nextOpen = text.indexOf(u'{', open + 1);
        QString value;
        // "{nome" followed by another "{" is not a placeholder: the first brace stays as text.
        if (close < 0 || (nextOpen >= 0 && nextOpen < close)
            || !this->value(QStringView(text).mid(open + 1, close - open - 1), value)) {
            // An unknown name also ends up here. Only the brace is consumed, so the name and its
            // closing brace are copied as text on later passes.
            out += u'{';
            i = open + 1;
            continue;
        }
        // encode sees only the value, never the surrounding text. An empty function leaves the
        // value unchanged.
        out += encode ? encode(value) : value;
        i = close + 1;
    }
    return out;
}
