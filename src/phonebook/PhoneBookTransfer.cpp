#include "phonebook/PhoneBookTransfer.h"

#include "common/Prompter.h"
#include "phonebook/AtomicFileWriter.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/SharedFileDialogs.h"

#include <QFile>

namespace Msg = PhoneBookMessages;

PhoneBookTransfer::PhoneBookTransfer(PhoneBook &book, Prompter &prompter, FileDialogState &dialogs)
    : m_book(book)
    , m_prompter(prompter)
    , m_dialogs(dialogs)
{
}

void PhoneBookTransfer::show()
{
    if (showCurrentRecord)
        showCurrentRecord();
}

namespace {
// Marks the long step of an operation as busy for as long as it lasts.
class BusyScope
{
public:
    explicit BusyScope(const std::function<void(bool)> &busy)
        : m_busy(busy)
    {
        if (m_busy)
            m_busy(true);
    }
    ~BusyScope()
    {
        if (m_busy)
            m_busy(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    const std::function<void(bool)> &m_busy;
};
} // namespace

bool PhoneBookTransfer::askSharedReplace(const std::function<QString(int)> &question, QByteArray *mark)
{
    // On the server every desk loses what is there: the question says how much, and what it
    // counted must still be there when the replacement starts.
    if (!m_book.store().filePath().isEmpty())
        return true;
    const int contacts = m_book.contactCount(mark);
    if (contacts < 0) {
        m_prompter.warn(Msg::RestoreCannotCount.arg(m_book.errorString()));
        return false;
    }
    return contacts == 0
        || m_prompter.choose(question(contacts), {Msg::Yes, Msg::No}, 1, 1, Prompter::Icon::Exclamation) == 0;
}

void PhoneBookTransfer::raise()
{
    if (raiseWindow)
        raiseWindow();
}

void PhoneBookTransfer::saveBackup()
{
    // A phone book that cannot be read gives no backup at all: an empty one would restore as
    // an empty phone book.
    const std::optional<QByteArray> content = m_book.store().readAll();
    if (!content) {
        m_prompter.warn(Msg::BackupCannotRead.arg(m_book.store().location(), m_book.store().errorString()));
        return;
    }
    m_dialogs.DefaultExt = QStringLiteral(".dat");
    const bool chosen = m_dialogs.SaveFiles(m_prompter, m_book.appDir());
    raise();
    if (!chosen)
        return;
    // The old backup of that name stays until the new one is complete.
    AtomicFileWriter writer(m_dialogs.TargetFile);
    bool written = false;
    {
        BusyScope scope(busy);
        written = writer.open() && writer.write(*content) && writer.commit();
    }
    if (!written)
        m_prompter.warn(Msg::BackupFailed.arg(m_dialogs.TargetFile, writer.errorString()));
}

void PhoneBookTransfer::restoreBackup()
{
    const bool ok = m_prompter.askOkCancel(Msg::RestoreQuestion, Prompter::Icon::None);
    m_dialogs.DialogResult = ok ? QStringLiteral("1") : QStringLiteral("2");
    if (!ok)
        return;
    show();
    m_dialogs.DefaultExt = QStringLiteral(".dat");
    const bool chosen = m_dialogs.ReadFiles(m_prompter, m_book.appDir());
    raise();
    if (!chosen)
        return;
    QFile source(m_dialogs.ChosenFile);
    if (!source.open(QIODevice::ReadOnly)) {
        m_prompter.warn(Msg::RestoreCannotRead.arg(m_dialogs.ChosenFile, source.errorString()));
        return;
    }
    QByteArray content;
    {
        BusyScope scope(busy);
        content = source.readAll();
    }
    if (source.error() != QFileDevice::NoError) {
        source.close();
        m_prompter.warn(Msg::RestoreCannotRead.arg(m_dialogs.ChosenFile, source.errorString()));
        return;
    }
    source.close();
    if (const QString refusal = PhoneBook::restoreRefusal(content); !refusal.isEmpty()) {
        m_prompter.warn(Msg::RestoreFailed.arg(refusal));
        return;
    }
    QByteArray mark;
    const int records = int(content.size() / PhoneRecord::Size);
    if (!askSharedReplace(
            [records](int contacts) { return Msg::RestoreSharedQuestion.arg(contacts).arg(records); }, &mark))
        return;
    bool restored = false;
    {
        BusyScope scope(busy);
        restored = m_book.restore(content, mark);
    }
    if (!restored) {
        m_prompter.warn(Msg::RestoreFailed.arg(m_book.errorString()));
        return;
    }
    show();
}

void PhoneBookTransfer::exportText()
{
    bool exported = false;
    {
        BusyScope scope(busy);
        exported = m_book.exportText();
    }
    if (!exported) {
        m_prompter.warn(Msg::ExportFailed.arg(m_book.errorString()));
        return;
    }
    m_prompter.warn(Msg::Exported);
}

void PhoneBookTransfer::importText()
{
    const bool ok = m_prompter.askOkCancel(Msg::ImportQuestion, Prompter::Icon::None);
    m_dialogs.DialogResult = ok ? QStringLiteral("1") : QStringLiteral("2");
    if (!ok)
        return;
    const QString path
        = m_prompter.openFile(Msg::ImportDialogTitle, m_book.appDir(), Msg::ImportFilter).trimmed();
    if (path.isEmpty())
        return;
    m_dialogs.ChosenFile = path;
    const std::optional<QString> separator = m_prompter.input(Msg::ImportSeparatorPrompt, QString());
    if (!separator)
        return;
    // It replaces the whole phone book, as a restore does: on the server, only after the
    // question that says how many contacts every desk loses.
    QByteArray mark;
    if (!askSharedReplace([](int contacts) { return Msg::ImportSharedQuestion.arg(contacts); }, &mark))
        return;
    PhoneText::ImportResult result;
    {
        BusyScope scope(busy);
        result = m_book.importText(path, *separator, mark);
    }
    if (!result.ok) {
        m_prompter.warn(result.error);
        return;
    }
    show();
    m_prompter.info(Msg::ImportDone);
}
