#pragma once

#include <QString>

#include <concepts>
#include <functional>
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

private:
    std::function<const QString &(const QString &)> m_source;
};
