#pragma once

#include "calllog/CallLogRecord.h"
#include "calllog/RowBlocks.h"
#include "calllog/ShortTextIndex.h"

#include <QAbstractTableModel>

struct DeskSettings;
#include <QAnyStringView>
#include <QByteArrayView>
#include <QHash>
#include <QList>

#include <array>
#include <memory>
#include <type_traits>
#include <vector>

// The call list of the main window: eight text columns, live calls inserted at the top,
// call-log files appended in file order. Rows are the only store of what is shown. Sorting
// physically reorders the rows, as the old list control did: it stays in the sorted order
// when sorting is switched off again.
class CallListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Label, Tip, LT, Telefone, Nome, Data, Hora, Duracao, ColumnCount };
    using Row = std::array<QString, ColumnCount>;

    explicit CallListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Both asked for over and over by the views: answered here without the base class's round
    // of virtual calls.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Sorts the rows now and leaves sorting on.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    static QString caption(int column);
    static Qt::Alignment alignment(int column);

    QString text(int row, int column) const;
    Row rowTexts(int row) const;

    // A live call: sorting off, a row "---" ("atrasada" when late) at the top with the call's fields. An
    // uncertain name is shown with a "?"; text() and every copy keep the name alone. A call of a
    // desk that follows several stations has its station's name after the mark ("--- Filial").
    void Report(const CallLogRecord &call, bool uncertainName = false, bool late = false,
        const QString &station = QString());
    bool uncertainName(int row) const;
    // Shows name on every row of the number (as the device sent it), after a contact was added
    // for it; the files keep what they hold. Returns how many rows changed.
    int renameNumber(const QString &number, const QString &name);
    // Numbers are shown formatted while desk->formatNumbers is on, read at each paint; the
    // rows keep what the device sent (text(), sorting, files, copies).
    void followDeskSettings(const DeskSettings *desk) { m_desk = desk; }
    // Repaints the numbers after the desk settings changed.
    void deskSettingsChanged();
    // Rows given as eight texts, inserted at the top in the order given (the first ends on
    // top). Used for the device's parameter and erase rows and the maker's rows.
    void insertTopRows(const QList<Row> &rows);
    void appendRows(const QList<Row> &rows);
    // Empties the list; the sort state stays.
    void clear();
    // The maker's contact rows: the e-mail row on top of the name row.
    void insertMakerRows();
    // Header click: sort key = that column, the order reversed, sorting on.
    void ListView1_ColumnClick(int column);

    bool sortingEnabled() const { return m_sorted; }
    void setSortingEnabled(bool on);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Fast appending of call-log file rows, used by the file reader: rows are gathered and
    // shown with one insertion per batch. Field bytes are Windows-1252.
    struct FileRow {
        int label;
        QByteArrayView direction, line, number, date, time, duration;
        // The phone book's name for the number, or null to take the file's own name field.
        // A name string that stays alive is counted once, however many rows show it.
        const QString *contact = nullptr;
        QByteArrayView fileName;
        bool uncertain = false; // the contact's name by the 8-digit rule alone ("Comparar DDD")
        // Instead of contact, the name's id from contactId(), for a reader that keeps it.
        quint32 contactId = NoContact;
    };
    static constexpr quint32 NoContact = 0xFFFFFFFFu;
    void stageFileRow(const FileRow &row);
    // The id the list keeps a contact's name under (it holds a copy, so the phone book may
    // free its own), for FileRow::contactId. Valid until the list is emptied, which changes
    // resets().
    quint32 contactId(const QString &name) { return nameId(name); }
    // A new id for a name, for a reader that keeps the ids of the names it met itself.
    quint32 addContactName(const QString &name);
    // The phone book's names by record, shared with it rather than copied, for a reader whose
    // lookup hands them out (NameLookup::keyNames()): a row then names names[at] by
    // bookNameId(at) as its contactId, and no name is read while a large file is named.
    // Taken unless rows already name another such list; false then, and the reader gives ids
    // of copies.
    bool useBookNames(const QList<QString> &names);
    static quint32 bookNameId(qsizetype at) { return BookName | quint32(at); }
    quint64 resets() const { return m_resets; }
    int stagedCount() const { return int(m_rows.size() - m_shown); }
    // Room for this many more characters of numbers, so a large file's are not copied over
    // and over while the store grows.
    void reserveNumbers(qsizetype chars);
    void commitStaged();

signals:
    void sortStateChanged();

private:
    enum Pooled { PTip, PLT, PData, PHora, PDuracao, PooledCount };
    // The pooled slot of a column, -1 for the columns kept otherwise.
    static constexpr int pooledColumn(int column)
    {
        switch (column) {
        case Tip:
            return PTip;
        case LT:
            return PLT;
        case Data:
            return PData;
        case Hora:
            return PHora;
        case Duracao:
            return PDuracao;
        default:
            return -1;
        }
    }
    // Small repeated texts are stored once in m_pool and referenced by index; the numbers,
    // nearly all different, are kept back to back in m_numbers. A million rows thus cost a
    // few allocations instead of millions.
    struct Stored {
        qint32 label = 0; // >= 0 a numeric label, < 0 -(pool index + 1)
        std::array<quint32, PooledCount> pooled {};
        // Where the number's size byte is in m_numbers, its characters after it; with
        // wideNumber, the number's pool index.
        quint32 numberAt : 30 = 0;
        quint32 wideNumber : 1 = 0; // past Latin-1 or 255 characters, the number is in the pool
        quint32 uncertain : 1 = 0; // the name, by the 8-digit rule alone
        quint32 name = 0; // index into m_names, or BookName and an index into m_bookNames
    };
    // The names of the rows, each kept once for as long as rows may use it. A contact's name
    // comes from the phone book as one shared string for all its calls: names are told apart
    // by where their characters are, which costs no hashing of the text and no reference
    // count per row. Holding every string here keeps those places from being reused.
    quint32 nameId(const QString &name);
    // A name read from a file, by its bytes: nearly always "-".
    quint32 fileNameId(QByteArrayView bytes);
    struct NameSlot {
        const QChar *key = nullptr;
        quint32 size = 0;
        quint32 id = NoName; // NoName: a free slot
    };
    static constexpr quint32 NoName = 0xFFFFFFFFu;
    std::vector<NameSlot> m_nameSlots;
    QList<QString> m_names;
    // A name id with this bit names m_bookNames[id without it].
    static constexpr quint32 BookName = 0x80000000u;
    QList<QString> m_bookNames;
    bool m_bookNamesUsed = false;
    const QString &nameOf(quint32 id) const
    {
        return id & BookName ? m_bookNames[id & ~BookName] : m_names[id];
    }

    quint32 intern(const QString &text);
    quint32 internBytes(QByteArrayView bytes, int table = PooledCount);
    Stored store(const Row &row);
    QString cell(const Stored &s, int column) const;
    // The cell's text without a copy; empty for a numeric label.
    QAnyStringView view(const Stored &s, int column) const;
    void applySort();

    static constexpr qsizetype MaxLatin1Number = 255; // what a size byte holds
    static constexpr std::size_t MaxNumberBytes = (std::size_t(1) << 30) - 256; // what numberAt reaches
    QLatin1StringView latin1Number(const Stored &s) const
    {
        const char *at = m_numbers.data() + s.numberAt;
        return QLatin1StringView(at + 1, static_cast<unsigned char>(*at));
    }
    // Room in m_numbers for a number of size Latin-1 characters, after its size byte, and s
    // pointing to it; null when the number cannot be kept there (too long for its size byte,
    // or past what numberAt reaches) and goes to the pool.
    char *newLatin1Number(Stored &s, qsizetype size);
    void storeNumber(Stored &s, QStringView number);
    void storeNumber(Stored &s, QByteArrayView cp1252);

    // The shown rows, then the rows staged by a file being read: those go in where they will
    // stay, and showing them only moves m_shown.
    RowBlocks<Stored> m_rows;
    std::size_t m_shown = 0;
    // Every row has a numeric label, in ascending order: a file read in needs no pass over its
    // rows to be put back in label order.
    bool m_labelsAscending = true;
    // Grown without zeroing: each number's characters are written right after.
    template<typename T> struct UninitializedAllocator : std::allocator<T> {
        template<typename U> struct rebind {
            using other = UninitializedAllocator<U>;
        };
        template<typename U> void construct(U *at) noexcept(std::is_nothrow_default_constructible_v<U>)
        {
            ::new (static_cast<void *>(at)) U;
        }
        template<typename U, typename... Args> void construct(U *at, Args &&...args)
        {
            ::new (static_cast<void *>(at)) U(std::forward<Args>(args)...);
        }
    };
    // The numbers as Latin-1, each a byte with its size and a byte per character: a call's
    // number is a dozen digits, and a million of them are a third of the memory this way.
    std::vector<char, UninitializedAllocator<char>> m_numbers;
    QList<QString> m_pool;
    QHash<QString, quint32> m_poolIndex;
    // One table per column keeps each small enough to stay in the processor's cache.
    std::array<ShortTextIndex, PooledCount + 1> m_shortBytes;
    // The last text interned per column: consecutive calls mostly share date and direction.
    struct LastText {
        quint64 key = 0; // ShortTextIndex::pack()
        quint32 index = 0;
        quint8 len = 0;
        bool valid = false;
    };
    std::array<LastText, PooledCount> m_last;
    LastText m_lastFileName; // its index is a name id
    // Pool indices of times ("hh:mm" as hhmm), durations ("hh:mm:ss" as hhmmss) and lines.
    static constexpr quint32 NoIndex = 0xFFFFFFFFu;
    std::array<std::vector<quint32>, 3> m_slotTables;
    quint32 internColumn(int pooled, QByteArrayView bytes);
    const DeskSettings *m_desk = nullptr;
    quint64 m_resets = 0;
    bool m_sorted = false;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// Column widths in twips for a font size: base width x size / 10; a size that is not a
// number keeps the base widths.
std::array<int, CallListModel::ColumnCount> DimColunas(const QString &fontSize);
