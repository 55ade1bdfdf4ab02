#pragma once

#include <QString>

#include <functional>

class PhoneBookStore;

// "Copiar agenda para o servidor" / "Copiar agenda do servidor": every record of one store into
// another, in the same positions, through one replaceWith() on the target, so the target ends
// as it was or as a whole copy (one transaction on the server, an atomic replace of phone.dat).
namespace PhoneBookCopy {

// Records copied so far and the total; called once per record and once at the end.
using Progress = std::function<void(int done, int total)>;

struct Result {
    enum class Outcome { Copied, TargetNotEmpty, ReadFailed, WriteFailed };
    Outcome outcome = Outcome::Copied;
    int records = 0; // copied (0 for an empty phone book)
    QString message; // Portuguese, for the user
    bool ok() const { return outcome == Outcome::Copied; }
};

// Whether the store holds no contact (its records all blank).
bool isEmpty(PhoneBookStore &store);

// Copies from into to. A target that already has contacts is left alone unless replaceNonEmpty.
// Both stores must be open.
Result copy(PhoneBookStore &from, PhoneBookStore &to, bool replaceNonEmpty, const Progress &progress = {});

} // namespace PhoneBookCopy
