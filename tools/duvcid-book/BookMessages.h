/*
 * Holds every Portuguese text the phone-book tool writes, as inline QString constants in one
 * namespace. BookTool fills their %1 and %2 placeholders with arg. The usage text goes to the
 * output stream, and every other text, success lines included, goes to the error stream.
 */
#pragma once

#include <QString>

// Every text duvcid-book writes to standard error, and its usage.
namespace BookMessages {

// Printed as it stands by --help with no newline added, so it ends with its own.
inline const QString Usage = QStringLiteral(
    "Uso: duvcid-book [--dir PASTA] COMANDO [ARGUMENTOS]\n"
    "\n"
    "Comandos:\n"
    "  import ARQUIVO [--format F]  adiciona os contatos de um vCard (.vcf) ou CSV (.csv) à agenda\n"
    "  export ARQUIVO [--format F]  grava os contatos da agenda em vCard ou CSV\n"
    "  list [--json]                lista os contatos\n"
    "  lookup NÚMERO [--json]       mostra o nome que o DuvCid mostra para o número\n"
    "  backup ARQUIVO               copia a agenda para ARQUIVO (no formato de phone.dat)\n"
    "  restore ARQUIVO [--replace]  substitui a agenda por um backup (--replace se ela tem contatos)\n"
    "  copy-to-server [--replace]   copia phone.dat para a agenda do servidor (--database)\n"
    "  copy-from-server             substitui phone.dat pela agenda do servidor (--database)\n"
    "\n"
    "Opções:\n"
    "  --dir PASTA    pasta do programa (sem ela, a pasta que o DuvCid instalado usa)\n"
    "  --format F     vcf (vCard 3.0), vcf4 (vCard 4.0) ou csv; sem ela, pela extensão do arquivo\n"
    "  --json         um objeto JSON por linha\n"
    "  --database \"host=... port=... dbname=... user=... sslmode=...\"\n"
    "                 o servidor da agenda; com ela, import, export, list, lookup, backup e\n"
    "                 restore trabalham na agenda do servidor em vez de phone.dat. A senha vem\n"
    "                 de ~/.pgpass (ou PGPASSFILE) ou das configurações do DuvCid, nunca da\n"
    "                 linha de comando\n"
    "  --replace      restore e copy-to-server substituem uma agenda que já tem contatos\n"
    "  -h, --help     mostra este texto\n"
    "\n"
    "Saída: 0 sucesso, 1 entrada recusada, 2 erro de uso ou DuvCid em execução na pasta.\n");

// %1 is the first unknown option name the parser reports.
inline const QString UnknownOption = QStringLiteral("duvcid-book: opção desconhecida: %1");
// %1 is the parser's own error text.
inline const QString BadOptions = QStringLiteral("duvcid-book: opções inválidas: %1");
inline const QString NoCommand
    = QStringLiteral("duvcid-book: informe um comando (duvcid-book --help lista todos).");
inline const QString UnknownCommand = QStringLiteral("duvcid-book: comando desconhecido: %1");
// %1 is the command, and %2 is one of OneFile, OneNumber or NoArguments, which are worded to fit
// this sentence.
inline const QString WrongArguments = QStringLiteral("duvcid-book: o comando %1 espera %2.");
inline const QString OneFile = QStringLiteral("um arquivo");
inline const QString OneNumber = QStringLiteral("um número");
inline const QString NoArguments = QStringLiteral("nenhum argumento");
// %1 is the --dir value as typed.
inline const QString NoFolder = QStringLiteral("duvcid-book: a pasta %1 não existe.");
// %1 is the file argument for which neither the extension nor --format gave a known format.
inline const QString UnknownFormat = QStringLiteral(
    "duvcid-book: formato desconhecido para %1: use um arquivo .vcf ou .csv, ou --format vcf, vcf4 ou csv.");
// %1 is the program folder whose single-instance lock could not be acquired.
inline const QString Locked = QStringLiteral(
    "duvcid-book: o DuvCid está em execução na pasta %1. Feche o programa antes de alterar a agenda.");
// %1 is the number as typed, before its digits are picked out.
inline const QString NotANumber = QStringLiteral("duvcid-book: \"%1\" não tem nenhum dígito.");
// %1 is the number of contacts written, and %2 is the file.
inline const QString Exported = QStringLiteral("%1 contatos exportados para %2.");
inline const QString NoPhoneBook = QStringLiteral("duvcid-book: não há agenda (phone.dat) na pasta %1.");
inline const QString SameFile = QStringLiteral("duvcid-book: %1 é a própria agenda; escolha outro arquivo.");
// %1 is the byte size divided by the record size, so blank records are counted too.
inline const QString BackupDone = QStringLiteral("Backup da agenda (%1 registros) gravado em %2.");
inline const QString BackupFailed = QStringLiteral("duvcid-book: não foi possível gravar o backup %1 (%2).");
inline const QString RestoreCannotRead
    = QStringLiteral("duvcid-book: não foi possível ler o arquivo %1 (%2).");
// %1 is the path, and %2 is the file's size in bytes.
inline const QString NotABackup = QStringLiteral(
    "duvcid-book: %1 não parece um backup da agenda: o tamanho (%2 bytes) não é múltiplo de 1064.\n"
    "A agenda não foi alterada.");
// %1 is the path of the empty file.
inline const QString EmptyBackup
    = QStringLiteral("duvcid-book: %1 está vazio (0 bytes): não é um backup da agenda.\n"
                     "Para esvaziar a agenda, apague os contatos. A agenda não foi alterada.");
// %1 the contacts the phone book holds now.
inline const QString RestoreNeedsReplace = QStringLiteral(
    "duvcid-book: a agenda tem %1 contatos, que o restore apagaria. A agenda não foi alterada.\n"
    "Para substituí-la pelo backup, repita o comando com --replace.");
// Chosen instead of RestoreNeedsReplace when the store has no file path.
inline const QString RestoreNeedsReplaceShared = QStringLiteral(
    "duvcid-book: a agenda do servidor tem %1 contatos, que o restore apagaria em todos os computadores. "
    "A agenda não foi alterada.\n"
    "Para substituí-la pelo backup, repita o comando com --replace.");
// %1 is the phone book's error text.
inline const QString RestoreFailed
    = QStringLiteral("duvcid-book: não foi possível substituir a agenda (%1).\nA agenda não foi alterada.");
// %1 is the backup path, and %2 is the number of records written back.
inline const QString Restored = QStringLiteral("Agenda restaurada de %1: %2 registros.");
// %1 is the error text of the book or store that could not be read.
inline const QString ReadFailed = QStringLiteral("duvcid-book: não foi possível ler a agenda (%1).");

// --database and the copies between phone.dat and the server.
inline const QString BadDatabase = QStringLiteral("duvcid-book: --database: %1");
// %1 is one of the two copy commands.
inline const QString NeedsDatabase
    = QStringLiteral("duvcid-book: o comando %1 precisa de --database \"host=... dbname=... user=...\".");
// %1 the connection test's sentence ("A conexão falhou: ...").
inline const QString ConnectionFailed = QStringLiteral("duvcid-book: %1");
// %1 comes from the temporary directory, the store or the phone book, whichever failed.
inline const QString CannotOpenServer
    = QStringLiteral("duvcid-book: não foi possível abrir a agenda do servidor: %1");
// Added after CopyFailed only when the copy's outcome is that the target already had contacts.
inline const QString UseReplace
    = QStringLiteral("Para substituir os contatos do servidor, repita o comando com --replace.");
// %1 the copy's own sentence.
inline const QString CopyFailed = QStringLiteral("duvcid-book: %1");

} // namespace BookMessages
