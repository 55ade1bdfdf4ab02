#pragma once

#include "phonebook/PhoneRecord.h"

#include <QByteArray>

// Writes a phone-book record as a vCard 3.0 or 4.0 card: UTF-8, CR LF, lines folded at 75
// bytes. Every one of the 20 fields has a place, so the card reads back as the same record:
// FN is the name; a record with a contact person is a company card (ORG the name, N the
// person), otherwise N holds the name; ADR the address (bairro as the extended address); TEL
// the six phones in order; EMAIL the two e-mails; URL, NOTE; X-CNPJ, X-IE and X-DIVERSOS the
// rest.
namespace VCardWriter {

enum class Version { V3, V4 };

QByteArray card(const PhoneRecord &record, Version version);
// A record without a single filled field has nothing to write.
bool isBlank(const PhoneRecord &record);

} // namespace VCardWriter
