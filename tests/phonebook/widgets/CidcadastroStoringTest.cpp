// While the store is saving or deleting (on the server that may wait for another desk's lock),
// the editor says so and takes no input; afterwards it is as before.
#include "../PhoneBookTestUtil.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneBookFile.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/SharedFileDialogs.h"
#include "phonebook/widgets/Cidcadastro.h"
#include "phonebook/widgets/Funcoes.h"
#include "settings/LiveSettings.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

using F = PhoneRecord::Field;
namespace Msg = PhoneBookMessages;

// phone.dat, with a look at the editor from inside each change.
class WatchedStore final : public PhoneBookStore
{
public:
    // Every change is delegated to a real PhoneBookFile at the given path; during runs before each
    // write or delete reaches the file.
    WatchedStore(const QString &path, std::function<void()> during)
        : m_file(path)
        , m_during(std::move(during))
    {
    }
    QString location() const override { return m_file.location(); }
    bool open() override { return m_file.open(); }
    void close() override { m_file.close(); }
    bool isOpen() const override { return m_file.isOpen(); }
    int recordCount() override { return m_file.recordCount(); }
    QByteArray readBytes(int n) override { return m_file.readBytes(n); }
    // The observer runs before the file is touched, so it sees the editor as it is while the save
    // is under way.
    bool write(int n, const PhoneRecord &record) override
    {
        m_during();
        return m_file.write(n, record);
    }
    // As with write(): the editor is observed while the delete is under way.
    bool removeRecord(int n, int count, int *kept) override
    {
        m_during();
        return m_file.removeRecord(n, count, kept);
    }
    // Replacing, reading and opening go straight to the file without calling the observer.
    bool replace(const QByteArray &content) override { return m_file.replace(content); }
    bool replaceWith(const std::function<bool(const Sink &)> &produce) override
    {
        return m_file.replaceWith(produce);
    }
    bool forEachRecord(int count, const std::function<bool(int, QByteArrayView)> &visit) override
    {
        return m_file.forEachRecord(count, visit);
    }
    std::optional<QByteArray> readAll() override { return m_file.readAll(); }
    QString errorString() const override { return m_file.errorString(); }
    Failure lastFailure() const override { return m_file.lastFailure(); }
    quint64 changeCount() const override { return m_file.changeCount(); }
    std::unique_ptr<PhoneBookStore> openAnother() const override { return m_file.openAnother(); }
    QString filePath() const override { return m_file.filePath(); }

private:
    // The file that does the actual work.
    PhoneBookFile m_file;
    // Called once per write and once per removeRecord.
    std::function<void()> m_during;
};

TEST(EditorStoring, SaveAndDeleteShowTheyAreUnderWayAndTakeNoInput)
{
    TempAppDir dir;
    dir.write("phone.dat", phoneDat({contact("ANA", "1111"), contact("BIA", "2222")}));
    // The observer dereferences editor, so it must not run before the editor exists. book.open()
    // goes through open(), which does not call it.
    std::unique_ptr<Cidcadastro> editor;
    // The editor's state as seen from inside one store change.
    struct Seen {
        bool storing = false, cardEnabled = true, menusEnabled = true;
        QString status;
    };
    QList<Seen> seen;
    PhoneBook book(dir.path(), std::make_unique<WatchedStore>(dir.file("phone.dat"), [&] {
        seen.append({editor->isStoring(), editor->centralWidget()->isEnabled(),
            editor->menuBar()->isEnabled(), editor->statusBar()->currentMessage()});
    }));
    ASSERT_TRUE(book.open());
    LiveSettings settings;
    ScriptedPrompter prompter;
    FileDialogState dialogs;
    editor = std::make_unique<Cidcadastro>(book, settings, prompter, dialogs);
    editor->Cadastro_Click();

    // A programmatic setText is enough to make Salvar write the card.
    editor->box(F::Cidade)->setText("Olinda");
    editor->Salvar()->click();
    // 0 answers the delete confirmation with "Sim".
    prompter.choices.enqueue(0); // "Sim": delete
    editor->ApagaR_Click();

    // Exactly one change for the save and one for the delete, in that order.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].storing);
    EXPECT_FALSE(seen[0].cardEnabled);
    EXPECT_FALSE(seen[0].menusEnabled);
    EXPECT_EQ(seen[0].status, Msg::Saving);
    EXPECT_TRUE(seen[1].storing);
    EXPECT_FALSE(seen[1].cardEnabled);
    EXPECT_EQ(seen[1].status, Msg::Deleting);
    // Over: as before, the delete done.
    EXPECT_FALSE(editor->isStoring());
    // The card, the menus, the status line and the cursor are all back as they were before the
    // changes.
    EXPECT_TRUE(editor->centralWidget()->isEnabled());
    EXPECT_TRUE(editor->menuBar()->isEnabled());
    EXPECT_TRUE(editor->statusBar()->currentMessage().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Deleting ANA leaves one record, and BIA becomes record 1.
    EXPECT_EQ(book.state.RecordCount, 1);
    EXPECT_EQ(book.readRecord(1)[F::Nome], "BIA");
}

} // namespace
