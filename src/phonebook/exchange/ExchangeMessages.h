/*
 * Holds every user-facing text of contact import and export as fixed Portuguese strings. They are
 * grouped by use: menu and dialog captions, reasons a whole file is refused, where a contact came
 * from, reasons a single contact is refused or noted, and the lines of the import summary. Callers
 * fill placeholders %1, %2 and %3 with QString::arg, one call per placeholder in order. Each
 * constant is an inline variable, so every file that includes this header shares one object.
 */
#pragma once

#include <QString>

// Every text the contact import and export (vCard, CSV) shows to the user, in the editor and
// in duvcid-book.
namespace ExchangeMessages {

// Editor menu and dialogs
inline const QString ImportMenu = QStringLiteral("Importar contatos (vCard, CSV)...");
inline const QString ExportMenu = QStringLiteral("Exportar contatos (vCard, CSV)...");
inline const QString ImportDialogTitle = QStringLiteral("Selecione o arquivo de contatos a importar");
inline const QString ExportDialogTitle = QStringLiteral("Exportar contatos para o arquivo");
// Qt file-dialog filter syntax: filters are separated by ";;", each a caption followed by its
// patterns in parentheses.
inline const QString FileFilters
    = QStringLiteral("Contatos (*.vcf *.csv);;Contatos vCard (*.vcf *.vcard);;Planilha CSV (*.csv)");
inline const QString UnknownExtension = QStringLiteral(
    "Escolha um nome de arquivo terminado em .vcf (vCard) ou .csv (planilha).\nNada foi gravado.");
inline const QString Exported = QStringLiteral("%1 contatos exportados para o arquivo %2");
inline const QString ExportFailed = QStringLiteral("Não foi possível gravar o arquivo %1 (%2).");

// Whole file refused
inline const QString CannotOpen = QStringLiteral("Não foi possível abrir o arquivo %1 (%2).");
inline const QString CannotRead = QStringLiteral("Não foi possível ler o arquivo %1 (%2).");
// %1 is the device's errorString(); CsvReader uses it both during encoding detection and after the
// last line.
inline const QString ReadFailed = QStringLiteral("Erro ao ler o arquivo (%1).");
inline const QString NotVCard
    = QStringLiteral("O arquivo não é um vCard: nenhum cartão de contato (BEGIN:VCARD) foi encontrado.");
// %1 takes EncodingNul or EncodingInvalid. The text then breaks the line and gives advice on
// saving the file again.
inline const QString NotCsvEncoding
    = QStringLiteral("O arquivo não é um texto em UTF-8 nem em Windows-1252 (%1).\n"
                     "Salve-o como CSV UTF-8 ou CSV Windows e tente de novo.");
inline const QString EncodingNul
    = QStringLiteral("contém bytes nulos; UTF-16 e arquivos binários não são aceitos");
inline const QString EncodingInvalid
    = QStringLiteral("contém bytes que não formam texto em nenhuma das duas codificações");
inline const QString NoCsvHeader = QStringLiteral(
    "A primeira linha do arquivo não tem nomes de colunas conhecidos (como Nome, Telefone, E-mail): o "
    "arquivo não parece uma lista de contatos em CSV.");
// CsvReader fills %1 with the line number and %2 with MaxLineBytes / 1024, which is 1024.
inline const QString CsvLineTooLong = QStringLiteral("A linha %1 do arquivo é longa demais (mais de %2 KB): "
                                                     "o arquivo não parece uma lista de contatos em CSV.");
// CsvReader uses this when the file has no non-blank line at all.
inline const QString NoContacts = QStringLiteral("O arquivo não tem nenhum contato.");
inline const QString CannotWrite = QStringLiteral("Não foi possível gravar a nova agenda (%1).");
// ImportSummary::text appends it when the file was refused or when no contact was added.
inline const QString PhoneBookUnchanged = QStringLiteral("A agenda não foi alterada.");

// Where a contact came from
inline const QString WhereCard = QStringLiteral("cartão %1 (linha %2)");
inline const QString WhereLine = QStringLiteral("linha %1");

// Refused contacts and remarks
inline const QString NoName = QStringLiteral("sem nome, empresa nem e-mail");
inline const QString PhoneTooLong
    = QStringLiteral("o telefone \"%1\" tem %2 dígitos, e o campo de telefone guarda no máximo %3");
inline const QString CountryCodeOnly
    = QStringLiteral("o telefone \"%1\" tem só o código do país, sem DDD nem número");
inline const QString NameUnstorable
    = QStringLiteral("o nome \"%1\" só tem caracteres que a agenda não guarda (%2)");
// Refusal text for a row still inside quotes when the input ends. Like RecordTooLong, it reaches
// the sink on a RawContact that carries only a line number.
inline const QString UnclosedQuote = QStringLiteral("aspas abertas e não fechadas até o fim do arquivo");
inline const QString RecordTooLong = QStringLiteral("registro longo demais (mais de %1 KB)");
inline const QString ExtraPhones = QStringLiteral("%1 telefone(s) além do sexto não foram importados");
inline const QString ExtraEmails = QStringLiteral("%1 e-mail(s) além do segundo não foram importados");
inline const QString MissingEnd = QStringLiteral("falta o END:VCARD; o cartão foi lido até onde termina");

// Summary
inline const QString SummaryRead = QStringLiteral("Contatos lidos: %1");
inline const QString SummaryAdded = QStringLiteral("Adicionados à agenda: %1");
inline const QString SummaryDuplicates
    = QStringLiteral("Ignorados por já estarem na agenda (mesmo nome e telefone): %1");
inline const QString SummaryConverted
    = QStringLiteral("Contatos com caracteres trocados por \"?\" (fora do Windows-1252): %1");
inline const QString SummaryCharacters
    = QStringLiteral("Caracteres que a agenda não guarda, gravados como \"?\": %1");
inline const QString SummaryFirstConverted = QStringLiteral("Primeiros contatos com caracteres trocados:");
// The contact's name as stored, then the characters it lost.
inline const QString ConvertedEntry = QStringLiteral("%1 (%2)");
inline const QString SummaryCut = QStringLiteral("Contatos com algum campo cortado no tamanho do campo: %1");
inline const QString SummaryRefused = QStringLiteral("Recusados: %1");
inline const QString SummaryNotes = QStringLiteral("Observações:");
// %1 is how many entries were left out of a list; the two leading blanks match the indent of
// listed entries.
inline const QString SummaryMore = QStringLiteral("  ... e mais %1");

} // namespace ExchangeMessages
