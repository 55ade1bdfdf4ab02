#pragma once

#include "phonebook/PhoneRecord.h"

#include <QString>
#include <QStringList>

#include <functional>

// One contact as a reader found it in a vCard or CSV file, before it is fitted to a phone.dat
// record: names still apart, every phone and e-mail in file order, text not yet converted.
struct RawContact {
    // Where it was found, for the summary: card number and the line it starts on (vCard), or
    // the line alone (CSV, card 0).
    int card = 0;
    int line = 0;
    QString where() const;

    QString display; // FN, a display-name column
    QString person; // N put together, or first/middle/last name columns
    QString organization; // ORG, a company column
    bool company = false; // the card says it is an organisation (KIND:org, company flag)

    // Fields taken as they are: Contato, Endereco, Bairro, Cidade, Uf, Cepe, Cnpj, Iest, Divers,
    // Homepage, Obs. Nome, the e-mails and the phones are filled by ContactConverter.
    std::array<QString, PhoneRecord::FieldCount> fields;
    QStringList phones; // as written in the file
    QStringList emails; // in the order they should be kept
    int morePhones = 0, moreEmails = 0; // left out by the reader beyond those lists

    QStringList notes; // the reader's remarks on this contact
    QString refusal; // set when the reader could not take the contact at all
};

// Receives each contact as it is read; returning false stops the reading.
using ContactSink = std::function<bool(RawContact &&)>;
