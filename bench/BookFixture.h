#pragma once

#include "BenchData.h"

#include "phonebook/PhoneBook.h"

#include <QSet>
#include <QTemporaryDir>

#include <map>
#include <memory>

// A phone book of n contacts in a temporary program directory with its index built, and the
// numbers a benchmark looks up: 10 000 distinct numbers of the book as calls report them,
// and 10 000 distinct numbers that are not in it. One per size for the whole run.
struct BookFixture {
    static constexpr int Distinct = 10000;

    QTemporaryDir dir;
    std::unique_ptr<PhoneBook> book;
    QList<BenchData::Contact> contacts;
    QStringList hits;
    QStringList misses;
    bool ready = false;

    explicit BookFixture(int n)
    {
        contacts = BenchData::writePhoneBook(dir.path(), n);
        book = std::make_unique<PhoneBook>(dir.path());
        if (!book->open() || !book->GeraRef())
            return;
        QRandomGenerator rng(1);
        QSet<QString> seen;
        while (hits.size() < Distinct && seen.size() < contacts.size()) {
            const QString number
                = BenchData::dialled(contacts[int(rng.bounded(contacts.size()))].number, rng);
            if (!seen.contains(number) && book->lookupName(number) != u"-")
                hits.append(number);
            seen.insert(number);
        }
        while (misses.size() < Distinct) {
            const QString number = BenchData::dialled(BenchData::phoneNumber(rng), rng);
            if (!seen.contains(number) && book->lookupName(number) == u"-")
                misses.append(number);
            seen.insert(number);
        }
        ready = hits.size() == Distinct;
    }

    static BookFixture &of(int n)
    {
        static std::map<int, std::unique_ptr<BookFixture>> fixtures;
        auto &f = fixtures[n];
        if (!f)
            f = std::make_unique<BookFixture>(n);
        return *f;
    }
};
