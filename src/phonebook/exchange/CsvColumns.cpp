#include "phonebook/exchange/CsvColumns.h"

#include <QHash>
#include <QRegularExpression>

namespace {

using Role = CsvColumns::Role;

// One table entry: a lowercase header name as UTF-8, its role, and the set shared by the columns
// of one address ("" for a column outside an address).
struct Named {
    const char *name;
    Role role;
    const char *set;
};

// Header names, case and repeated blanks ignored.
constexpr Named Table[] = {
    // The program's own (and its export.txt)
    {"nome", Role::Display, ""},
    {"contato", Role::Contato, ""},
    {"endereço", Role::Street, ""},
    {"bairro", Role::Bairro, ""},
    {"cidade", Role::City, ""},
    {"uf", Role::State, ""},
    {"cep", Role::Zip, ""},
    {"cnpj", Role::Cnpj, ""},
    {"cpf", Role::Cnpj, ""},
    {"cnpj/cpf", Role::Cnpj, ""},
    {"ie", Role::Ie, ""},
    {"inscrição estadual", Role::Ie, ""},
    {"diversos", Role::Divers, ""},
    {"homepage", Role::Homepage, ""},
    {"email 1", Role::Email, ""},
    {"email 2", Role::Email, ""},
    {"observações", Role::Notes, ""},
    // Generic
    {"name", Role::Display, ""},
    {"full name", Role::Display, ""},
    {"display name", Role::Display, ""},
    {"nome completo", Role::Display, ""},
    {"nome de exibição", Role::Display, ""},
    {"first name", Role::Given, ""},
    {"given name", Role::Given, ""},
    {"primeiro nome", Role::Given, ""},
    {"middle name", Role::Middle, ""},
    {"additional name", Role::Middle, ""},
    {"segundo nome", Role::Middle, ""},
    {"last name", Role::Family, ""},
    {"family name", Role::Family, ""},
    {"sobrenome", Role::Family, ""},
    {"company", Role::Company, ""},
    {"organization", Role::Company, ""},
    {"organization name", Role::Company, ""},
    {"empresa", Role::Company, ""},
    {"organização", Role::Company, ""},
    {"email", Role::Email, ""},
    {"e-mail", Role::Email, ""},
    {"email address", Role::Email, ""},
    {"e-mail address", Role::Email, ""},
    {"e-mail 2 address", Role::Email, ""},
    {"e-mail 3 address", Role::Email, ""},
    {"primary email", Role::Email, ""},
    {"secondary email", Role::Email, ""},
    {"endereço de email", Role::Email, ""},
    {"endereço de e-mail", Role::Email, ""},
    {"endereço de email 2", Role::Email, ""},
    {"endereço de email 3", Role::Email, ""},
    {"email principal", Role::Email, ""},
    {"email secundário", Role::Email, ""},
    {"phone", Role::Phone, ""},
    {"telephone", Role::Phone, ""},
    {"mobile", Role::Phone, ""},
    {"telefone", Role::Phone, ""},
    {"celular", Role::Phone, ""},
    {"fone", Role::Phone, ""},
    // Outlook
    {"business phone", Role::Phone, ""},
    {"business phone 2", Role::Phone, ""},
    {"home phone", Role::Phone, ""},
    {"home phone 2", Role::Phone, ""},
    {"mobile phone", Role::Phone, ""},
    {"other phone", Role::Phone, ""},
    {"primary phone", Role::Phone, ""},
    {"company main phone", Role::Phone, ""},
    {"car phone", Role::Phone, ""},
    {"business fax", Role::Phone, ""},
    {"home fax", Role::Phone, ""},
    {"other fax", Role::Phone, ""},
    {"telefone comercial", Role::Phone, ""},
    {"telefone comercial 2", Role::Phone, ""},
    {"telefone residencial", Role::Phone, ""},
    {"telefone residencial 2", Role::Phone, ""},
    {"outro telefone", Role::Phone, ""},
    {"telefone principal", Role::Phone, ""},
    {"telefone principal da empresa", Role::Phone, ""},
    {"telefone do carro", Role::Phone, ""},
    {"fax comercial", Role::Phone, ""},
    {"fax residencial", Role::Phone, ""},
    {"business street", Role::Street, "business"},
    {"business street 2", Role::Street2, "business"},
    {"business city", Role::City, "business"},
    {"business state", Role::State, "business"},
    {"business postal code", Role::Zip, "business"},
    {"home street", Role::Street, "home"},
    {"home street 2", Role::Street2, "home"},
    {"home city", Role::City, "home"},
    {"home state", Role::State, "home"},
    {"home postal code", Role::Zip, "home"},
    {"other street", Role::Street, "other"},
    {"other street 2", Role::Street2, "other"},
    {"other city", Role::City, "other"},
    {"other state", Role::State, "other"},
    {"other postal code", Role::Zip, "other"},
    {"rua comercial", Role::Street, "comercial"},
    {"rua comercial 2", Role::Street2, "comercial"},
    {"cidade comercial", Role::City, "comercial"},
    {"estado comercial", Role::State, "comercial"},
    {"cep comercial", Role::Zip, "comercial"},
    {"rua residencial", Role::Street, "residencial"},
    {"rua residencial 2", Role::Street2, "residencial"},
    {"cidade residencial", Role::City, "residencial"},
    {"estado residencial", Role::State, "residencial"},
    {"cep residencial", Role::Zip, "residencial"},
    {"web page", Role::Homepage, ""},
    {"página da web", Role::Homepage, ""},
    {"notes", Role::Notes, ""},
    {"anotações", Role::Notes, ""},
    {"notas", Role::Notes, ""},
    {"note", Role::Notes, ""},
    // Thunderbird
    {"work phone", Role::Phone, ""},
    {"mobile number", Role::Phone, ""},
    {"fax number", Role::Phone, ""},
    {"pager number", Role::Phone, ""},
    {"home address", Role::Street, "home"},
    {"home address 2", Role::Street2, "home"},
    {"home zipcode", Role::Zip, "home"},
    {"work address", Role::Street, "work"},
    {"work address 2", Role::Street2, "work"},
    {"work city", Role::City, "work"},
    {"work state", Role::State, "work"},
    {"work zipcode", Role::Zip, "work"},
    {"web page 1", Role::Homepage, ""},
    {"web page 2", Role::Homepage, ""},
    {"endereço residencial", Role::Street, "residencial"},
    {"endereço comercial", Role::Street, "comercial"},
    {"cep residencial", Role::Zip, "residencial"},
    {"página web 1", Role::Homepage, ""},
};

// simplified() and case folding make "  Home   Phone " and "home phone" the same key; double
// quotes left in a cell are dropped afterwards.
QString normalized(const QString &header)
{
    QString h = header.simplified().toCaseFolded();
    h.remove(u'"');
    return h;
}

} // namespace

CsvColumns::Column CsvColumns::recognize(const QString &header)
{
    // Built once, on the first call, which a function-local static makes thread-safe.
    // QHash::insert replaces, so a name listed twice, such as "cep residencial", keeps its last
    // entry.
    static const QHash<QString, Column> byName = [] {
        QHash<QString, Column> h;
        for (const Named &n : Table)
            h.insert(QString::fromUtf8(n.name).toCaseFolded(), Column {n.role, QString::fromUtf8(n.set)});
        // Adds "telefone1" through "telefone6", the phone headers exportHeader writes without a
        // blank.
        for (int k = 1; k <= 6; ++k)
            h.insert(QStringLiteral("telefone%1").arg(k), Column {Role::Phone, {}});
        return h;
    }();
    const QString name = normalized(header);
    const auto found = byName.constFind(name);
    // Exact names win, so a header reaches the pattern below only when no entry matches.
    if (found != byName.cend())
        return *found;
    // Google Contacts numbers its repeated groups: "Phone 1 - Value", "Address 2 - City".
    static const QRegularExpression numbered(
        QStringLiteral("^(e-mail|phone|website|address|organization) (\\d+) - (.+)$"));
    // The name is already lowercase, so the pattern needs no case option. "Address 2 - City" gives
    // group "address", number "2" and part "city".
    const QRegularExpressionMatch m = numbered.match(name);
    if (!m.hasMatch())
        return {};
    const QString group = m.captured(1);
    const QString part = m.captured(3);
    // Of the e-mail, phone and website groups only the value column is used; an organization gives
    // only its name, and labels, types and other parts fall through.
    if (group == QLatin1String("e-mail") && part == QLatin1String("value"))
        return {Role::Email, {}};
    if (group == QLatin1String("phone") && part == QLatin1String("value"))
        return {Role::Phone, {}};
    if (group == QLatin1String("website") && part == QLatin1String("value"))
        return {Role::Homepage, {}};
    if (group == QLatin1String("organization") && part == QLatin1String("name"))
        return {Role::Company, {}};
    if (group == QLatin1String("address")) {
        // The number makes the set, so "Address 1 - Street" and "Address 1 - City" share "address
        // 1", while "Address 2 - City" belongs to another address.
        const QString set = QStringLiteral("address ") + m.captured(2);
        if (part == QLatin1String("street"))
            return {Role::Street, set};
        if (part == QLatin1String("extended address"))
            return {Role::Street2, set};
        // A PO box fills the second street line, the same role as the extended address.
        if (part == QLatin1String("po box"))
            return {Role::Street2, set};
        if (part == QLatin1String("city"))
            return {Role::City, set};
        if (part == QLatin1String("region"))
            return {Role::State, set};
        if (part == QLatin1String("postal code"))
            return {Role::Zip, set};
    }
    // An address part not listed above, such as the country, is not recognized.
    return {};
}

QList<CsvColumns::Column> CsvColumns::recognizeAll(const QStringList &headers)
{
    QList<Column> columns;
    // The whole row is checked for a family column before any change, since "nome" may come before
    // the surname.
    bool hasFamily = false;
    for (const QString &h : headers) {
        columns.append(recognize(h));
        hasFamily = hasFamily || columns.last().role == Role::Family;
    }
    // With headers "Nome,Sobrenome,Telefone", "Nome" becomes the given name and "Sobrenome" the
    // family name; without a family column "Nome" stays the display name. Only the exact header
    // "nome" changes, not "nome completo".
    if (hasFamily) {
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (columns[i].role == Role::Display && normalized(headers[i]) == QLatin1String("nome"))
                columns[i].role = Role::Given;
    }
    return columns;
}

// Counts the columns given any role other than Ignored; 0 means no header cell was recognized.
int CsvColumns::recognizedCount(const QList<Column> &columns)
{
    int n = 0;
    for (const Column &c : columns)
        n += c.role != Role::Ignored;
    return n;
}

QStringList CsvColumns::exportHeader()
{
    // Each cell maps back through recognize: Telefone1 to Telefone6 through the generated names,
    // and the others through Table after case folding. An exported file therefore has every column
    // recognized on import.
    return {QStringLiteral("Nome"), QStringLiteral("Contato"), QStringLiteral("Endereço"),
        QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("UF"), QStringLiteral("Cep"),
        QStringLiteral("Cnpj"), QStringLiteral("IE"), QStringLiteral("Diversos"), QStringLiteral("HomePage"),
        QStringLiteral("Email 1"), QStringLiteral("Email 2"), QStringLiteral("Telefone1"),
        QStringLiteral("Telefone2"), QStringLiteral("Telefone3"), QStringLiteral("Telefone4"),
        QStringLiteral("Telefone5"), QStringLiteral("Telefone6"), QStringLiteral("OBSERVAÇÕES")};
}
