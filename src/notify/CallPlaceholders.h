#pragma once

#include "calllog/CallEvent.h"

#include <QString>

#include <functional>

// The placeholders a web address template or a command may hold, and their values for one
// call: {numero} {nome} {linha} {tipo} {data} {hora} {registro}.
class CallPlaceholders
{
public:
    explicit CallPlaceholders(const CallEvent &call);

    // The value of a placeholder's name (without braces); false for an unknown name.
    bool value(QStringView name, QString &out) const;

    // Replaces every known placeholder of text with encode(value). An unknown placeholder, a
    // brace without its closing one and anything else are kept as written.
    QString expand(const QString &text, const std::function<QString(const QString &)> &encode = {}) const;

private:
    QString m_numero;
    QString m_nome;
    QString m_linha;
    QString m_tipo;
    QString m_data;
    QString m_hora;
    QString m_registro;
};
