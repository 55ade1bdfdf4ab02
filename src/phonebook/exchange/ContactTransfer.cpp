/*
 * Drives the import and export menu items. Each asks for a path through Prompter, calls
 * raiseWindow, picks the format and runs ContactImport or ContactExport while the optional busy
 * callback is on, then reports the outcome. The busy mark is scoped, so it is cleared before any
 * message box appears.
 */
#include "phonebook/exchange/ContactTransfer.h"

#include "common/ProgramDir.h"
#include "common/Prompter.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/exchange/ContactExport.h"
#include "phonebook/exchange/ContactImport.h"
#include "phonebook/exchange/ExchangeMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Msg = ExchangeMessages;

namespace {

// A file picked without a known extension: a vCard says so near its start.
ContactFormat formatOf(const QString &path)
{
    // A known extension decides the format. Otherwise the first 4096 bytes are searched for
    // "BEGIN:VCARD" in any case, and everything else, a file that cannot be opened here included,
    // is read as CSV.
    const ContactFormat byName = ContactFormats::fromPath(path);
    if (byName != ContactFormat::Unknown)
        return byName;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly) && f.read(4096).toUpper().contains("BEGIN:VCARD"))
        return ContactFormat::VCard3;
    return ContactFormat::Csv;
}

// Calls busy(true) on construction and busy(false) on destruction, so every exit from the scope
// clears the mark. It holds a reference, so the function object must outlive it; copying is
// deleted so the mark is not cleared twice.
class Busy
{
public:
    explicit Busy(const std::function<void(bool)> &busy)
        : m_busy(busy)
    {
        if (m_busy)
            m_busy(true);
    }
    ~Busy()
    {
        if (m_busy)
            m_busy(false);
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    const std::function<void(bool)> &m_busy;
};

} // namespace

QString ContactTransfer::startFolder()
{
    // Contacts come from and go to the user's own files; the program folder holds only the
    // program's.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
}

ContactTransfer::ContactTransfer(PhoneBook &book, Prompter &prompter)
    : m_book(book)
    , m_prompter(prompter)
{
}

void ContactTransfer::importContacts()
{
    const QString path
        = m_prompter.openFile(Msg::ImportDialogTitle, startFolder(), Msg::FileFilters).trimmed();
    // Called even when the dialog was cancelled.
    if (raiseWindow)
        raiseWindow();
    if (path.isEmpty())
        return;
    ImportSummary summary;
    {
        Busy scope(busy);
        summary = ContactImport::importFile(m_book, path, formatOf(path));
    }
    if (!summary.ok) {
        m_prompter.warn(summary.text());
        return;
    }
    // The current record is shown again only when something was added.
    if (summary.added > 0 && showCurrentRecord)
        showCurrentRecord();
    // At most ListedInBox entries are listed, and any refused contact turns the icon into a
    // warning.
    m_prompter.message(summary.text(ListedInBox),
        summary.refused.isEmpty() ? Prompter::Icon::Information : Prompter::Icon::Exclamation);
}

void ContactTransfer::exportContacts()
{
    const QString path
        = m_prompter.saveFile(Msg::ExportDialogTitle, startFolder(), Msg::FileFilters).trimmed();
    if (raiseWindow)
        raiseWindow();
    if (path.isEmpty())
        return;
    // Unlike the import, the format here comes only from the extension, and a name without a known
    // one is refused.
    const ContactFormat format = ContactFormats::fromPath(path);
    if (format == ContactFormat::Unknown) {
        m_prompter.warn(Msg::UnknownExtension);
        return;
    }
    // The program's own files are never the target of an export.
    const QString target = QFileInfo(path).absoluteFilePath();
    for (const char *own : {"phone.dat", "config.dvn", "index.tmp"}) {
        if (target == QFileInfo(programFile(m_book.appDir(), QLatin1String(own))).absoluteFilePath()) {
            m_prompter.warn(PhoneBookMessages::RefusedTarget);
            return;
        }
    }
    if (QFileInfo::exists(path)
        && !m_prompter.askOkCancel(
            PhoneBookMessages::OverwriteQuestion.arg(path), Prompter::Icon::Exclamation))
        return;
    ContactExport::Result result;
    {
        Busy scope(busy);
        m_book.recount();
        result = ContactExport::exportTo(m_book.store(), m_book.state.RecordCount, path, format);
    }
    if (!result.ok) {
        m_prompter.warn(result.error);
        return;
    }
    m_prompter.message(Msg::Exported.arg(result.contacts).arg(path), Prompter::Icon::Information);
}
