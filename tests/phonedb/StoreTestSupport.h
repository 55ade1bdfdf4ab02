#pragma once

#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneBookFile.h"
#include "phonedb/DatabaseParams.h"
#include "phonedb/DatabasePhoneBookStore.h"
#include "support/PostgresServer.h"
#include "support/TempAppDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Where a test's phone book is kept: the suites below run once with each.
enum class StoreKind { File, Database };

inline std::string storeKindName(const ::testing::TestParamInfo<StoreKind> &info)
{
    return info.param == StoreKind::File ? "File" : "Database";
}

// A database of its own on the shared test server, or on the given one (a test that stops its
// server has one of its own, since other test processes use the shared one).
inline DatabaseParams freshDatabase(PostgresServer *server = nullptr)
{
    QString error;
    if (!server)
        server = PostgresServer::shared(&error);
    if (!server) {
        ADD_FAILURE() << "no test server: " << qPrintable(error);
        return {};
    }
    const QString database = server->createUniqueDatabase();
    EXPECT_FALSE(database.isEmpty()) << qPrintable(server->errorString());
    return {server->host(), server->port(), database, server->user(), server->password(),
        QStringLiteral("disable")};
}

// A phone book in dir on the given kind of store (a fresh database for each), holding content
// when given, opened.
inline std::unique_ptr<PhoneBook> bookOn(
    StoreKind kind, const TempAppDir &dir, const QByteArray &content = {})
{
    std::unique_ptr<PhoneBookStore> store;
    if (kind == StoreKind::File)
        store = std::make_unique<PhoneBookFile>(dir.file("phone.dat"));
    else
        store = std::make_unique<DatabasePhoneBookStore>(freshDatabase());
    if (!content.isEmpty())
        EXPECT_TRUE(store->replace(content)) << qPrintable(store->errorString());
    auto book = std::make_unique<PhoneBook>(dir.path(), std::move(store));
    EXPECT_TRUE(book->open()) << qPrintable(book->errorString());
    return book;
}

// Runs the event loop until done() or the deadline.
inline bool waitFor(const std::function<bool()> &done, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
