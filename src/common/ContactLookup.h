#pragma once

#include "common/NameLookup.h"

#include <QString>

#include <functional>

// The contact a number belongs to: its phone-book record and name.
struct ContactMatch {
    int record = 0; // the phone.dat record, 0 when the number is in no record
    QString name = QStringLiteral("-"); // the contact's name, "-" when none
    // Found by the last 8 digits alone while the area codes could have been compared
    // ("Comparar DDD"): shown with a "?", never written to a file.
    bool uncertain = false;
};

// Finds the contact of a live call's number: one lookup per call gives the record and the
// name. A NameLookup (name only) is taken as it is, its answers then naming no record.
class ContactLookup
{
public:
    using Find = std::function<ContactMatch(const QString &number)>;

    ContactLookup() = default;
    ContactLookup(NameLookup names)
    {
        if (names)
            m_find = [names = std::move(names)](const QString &number) {
                return ContactMatch {0, names(number)};
            };
    }
    template<typename F>
    requires std::constructible_from<NameLookup, F> ContactLookup(F source)
        : ContactLookup(NameLookup(std::move(source)))
    {
    }
    static ContactLookup fromFind(Find find)
    {
        ContactLookup lookup;
        lookup.m_find = std::move(find);
        return lookup;
    }

    explicit operator bool() const { return bool(m_find); }
    ContactMatch operator()(const QString &number) const { return m_find ? m_find(number) : ContactMatch {}; }

private:
    Find m_find;
};
