#pragma once

#include <QString>
#include <QStringView>

// A setting stored as text in config.dvn, with the value it stands for read once when the
// text is set, not at every use. Reads as the stored text, so the file keeps it byte for byte.
template<typename Value, Value (*Parse)(QStringView)> class ParsedText
{
public:
    ParsedText(const QString &text = {}) { *this = text; }
    ParsedText &operator=(const QString &text)
    {
        m_text = text;
        m_value = Parse(text);
        return *this;
    }

    const QString &text() const { return m_text; }
    operator const QString &() const { return m_text; }
    QString trimmed() const { return m_text.trimmed(); }
    Value value() const { return m_value; }

    friend bool operator==(const ParsedText &a, QStringView b) { return a.m_text == b; }
    friend bool operator==(const ParsedText &a, const QString &b) { return a.m_text == b; }

private:
    QString m_text;
    Value m_value {};
};
