/*
 * Runs 30 rounds, with a fixed seed so a failure repeats, in which phone.dat, index.tmp and an
 * import file hold random bytes, then drives each reader over them: open, lookup, search, the list
 * model sorted by every column, export and import. The record count must follow from the file
 * length, a refused import must leave phone.dat byte for byte as it was, and GeraRef must rebuild
 * index.tmp at 154 bytes per record.
 */
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneListModel.h"
#include "support/TempAppDir.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QByteArray randomBytes(QRandomGenerator &rng, int maxSize)
{
    // The size runs from 0 to maxSize inclusive, and each byte may take any of the 256 values.
    QByteArray bytes(int(rng.bounded(maxSize + 1)), '\0');
    for (char &c : bytes)
        c = char(rng.bounded(256));
    return bytes;
}

// Random bytes as phone.dat, index.tmp and an import file: every reader stays inside the
// data, the lookup agrees with itself, and a refused import keeps the phone book.
TEST(HostileInput, RandomFilesNeverBreakTheReaders)
{
    QRandomGenerator rng(7);
    for (int round = 0; round < 30; ++round) {
        TempAppDir dir;
        const QByteArray phones = randomBytes(rng, 5000);
        dir.write("phone.dat", phones);
        dir.write("index.tmp", randomBytes(rng, 1000));
        dir.write("in.txt", randomBytes(rng, 3000));
        PhoneBook book(dir.path());
        book.open();
        EXPECT_EQ(book.state.RecordCount, PhoneRecord::recordCountForLength(phones.size()));
        const QString answer = book.lookupName(QString::fromLatin1(randomBytes(rng, 20)));
        EXPECT_FALSE(answer.isEmpty());
        book.Pesquisar(QString::fromLatin1(randomBytes(rng, 3)), QStringLiteral("1"));
        PhoneListModel model;
        model.load(book.phoneDatPath());
        for (int c = 0; c < PhoneListModel::ColumnCount; ++c)
            model.ListView1_ColumnClick(c);
        EXPECT_TRUE(book.exportText());
        const PhoneText::ImportResult r
            = book.importText(dir.file("in.txt"), QString(QChar(rng.bounded(32, 127))));
        if (!r.ok)
            EXPECT_EQ(dir.read("phone.dat"), phones) << r.error.toStdString();
        ASSERT_TRUE(book.GeraRef());
        EXPECT_EQ(dir.read("index.tmp").size(), qint64(book.state.RecordCount) * 154);
    }
}

} // namespace
