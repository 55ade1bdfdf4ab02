#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <concepts>
#include <functional>
#include <span>
#include <type_traits>

// Turns a phone number into the phone-book contact name, or "-" when the number is not in
// the phone book. The call monitor, the call-log reader and the call report share it.
// The answer is a reference to a string the source keeps, valid until its next lookup: a
// call log of a million lines is opened with a lookup per line, and a copy of each answer
// would cost more than the lookup. Callers copy the answer to keep it. Only sources that
// answer with a reference are accepted, so none can hand out a dangling temporary.
class NameLookup
{
public:
    NameLookup() = default;
    template<typename F>
    requires(!std::same_as<std::remove_cvref_t<F>,
                 NameLookup> && std::is_lvalue_reference_v<std::invoke_result_t<F &, const QString &>>)
        NameLookup(F source)
        : m_source(std::move(source))
    {
    }

    // The lookup of an empty phone book: every number answers "-".
    static NameLookup emptyPhoneBook()
    {
        return [](const QString &) -> const QString & {
            static const QString notFound = QStringLiteral("-");
            return notFound;
        };
    }

    explicit operator bool() const { return bool(m_source); }
    const QString &operator()(const QString &number) const { return m_source(number); }

    // For a caller that keeps answers (a call log names the same few thousand numbers a
    // million times): a source may say what its answers depend on as a number that changes
    // whenever an answer may change. 0 means the answers must not be kept, as from a source
    // without one.
    NameLookup withGeneration(std::function<quint64()> generation) &&
    {
        m_generation = std::move(generation);
        return std::move(*this);
    }
    quint64 generation() const { return m_generation ? m_generation() : 0; }

    // A source with a generation may also answer with keys in place of names, without
    // reading them: 0 for "-", and while generation() stays the same, one key always stands
    // for the same text (nameOfKey()). A caller naming many numbers then reads each name
    // once. The numbers go in groups, as Windows-1252 bytes, each with whether its answer is
    // uncertain (found by the 8-digit rule alone); the source then pays for its checks once a
    // group, and a group's reads of its tables overlap.
    using KeysOf
        = std::function<void(std::span<const QByteArrayView> numbers, quint32 *keys, bool *uncertain)>;
    NameLookup withKeys(KeysOf keys, std::function<const QString &(quint32)> nameOfKey) &&
    {
        m_keys = std::move(keys);
        m_nameOfKey = std::move(nameOfKey);
        return std::move(*this);
    }
    bool hasKeys() const { return bool(m_keys); }
    void keys(std::span<const QByteArrayView> numbers, quint32 *keys, bool *uncertain) const
    {
        m_keys(numbers, keys, uncertain);
    }
    const QString &nameOfKey(quint32 key) const { return m_nameOfKey(key); }

    // A source with keys may also hand out its names by key, shared rather than copied, for a
    // caller that keeps many rows' names: key k from 1 to names.size() stands for names[k - 1]
    // while generation() stays the same; other keys only through nameOfKey(). Such a caller
    // then reads no name while it names its rows.
    NameLookup withKeyNames(std::function<QList<QString>()> keyNames) &&
    {
        m_keyNames = std::move(keyNames);
        return std::move(*this);
    }
    bool hasKeyNames() const { return bool(m_keyNames); }
    QList<QString> keyNames() const { return m_keyNames(); }

private:
    std::function<const QString &(const QString &)> m_source;
    std::function<quint64()> m_generation;
    KeysOf m_keys;
    std::function<const QString &(quint32)> m_nameOfKey;
    std::function<QList<QString>()> m_keyNames;
};
