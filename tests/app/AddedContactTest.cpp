// The rows of a number "Adicionar à agenda" was asked for take the contact's name once the
// phone book holds it, and only then.
#include "app/AddedContact.h"
#include "calllog/CallListModel.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneBookTestUtil.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

CallListModel::Row row(const QString &number)
{
    CallListModel::Row r;
    r.fill(QStringLiteral(" "));
    r[CallListModel::Telefone] = number;
    r[CallListModel::Nome] = QStringLiteral("-");
    return r;
}

} // namespace

TEST(AddedContact, NamesTheRowsOnceTheBookHoldsTheNumberAndThenLetsGo)
{
    TempAppDir dir;
    dir.write("phone.dat", phoneDat({contact("ANA", "1133334444")}));
    PhoneBook book(dir.path());
    book.open();
    ASSERT_TRUE(book.GeraRef());
    CallListModel calls;
    calls.insertTopRows({row("1155556666"), row("1133334444"), row("1155556666")});
    const auto names = [&calls] {
        QStringList out;
        for (int r = 0; r < calls.rowCount(); ++r)
            out.append(calls.text(r, CallListModel::Nome));
        return out;
    };

    AddedContact added;
    EXPECT_EQ(added.nameRows(book, calls), QString()) << "nothing asked for";
    added.expect(QStringLiteral("1155556666"));
    EXPECT_EQ(added.nameRows(book, calls), QString()) << "the editor has not saved it yet";
    EXPECT_EQ(names(), QStringList({"-", "-", "-"}));

    book.saveRecord(2, contact("BIA", "1155556666"));
    ASSERT_TRUE(book.GeraRef());
    EXPECT_EQ(added.nameRows(book, calls), u"1155556666");
    EXPECT_EQ(names(), QStringList({"BIA", "-", "BIA"})) << "another number's row keeps its name";

    // Done: a later change of the contact is the phone book's business, not this one's.
    book.saveRecord(2, contact("BIA LIMA", "1155556666"));
    ASSERT_TRUE(book.GeraRef());
    EXPECT_EQ(added.nameRows(book, calls), QString());
    EXPECT_EQ(names(), QStringList({"BIA", "-", "BIA"}));
}
