#pragma once

#include "phonebook/PhoneRecord.h"

#include <QString>

#include <iterator>

// Every text the phone book shows to the user.
namespace PhoneBookMessages {

// Editor
inline const QString DeleteQuestion = QStringLiteral("Apagar este registro???");
inline const QString NothingFound = QStringLiteral("Nenhum Registro Encontrado");
inline const QString DeleteFailed
    = QStringLiteral("Não foi possível apagar o registro: %1\nA agenda não foi alterada.");
inline const QString SaveFailed = QStringLiteral("Não foi possível gravar o registro: %1");
// The status bar while a save or delete is under way (on the server it may wait for another
// desk's lock): calls go on being taken meanwhile.
inline const QString Saving = QStringLiteral("Gravando o contato...");
inline const QString Deleting = QStringLiteral("Apagando o contato...");
// For a few seconds after the typing on a card was saved, also by a move to another contact.
inline const QString Saved = QStringLiteral("Contato salvo");
// The delete question names the contact: %1 its name, %2 its record number.
inline const QString DeleteQuestionNamed = DeleteQuestion + QStringLiteral("\n\n%1 (registro %2)");
inline const QString NoName = QStringLiteral("(sem nome)");
inline const QString Yes = QStringLiteral("Sim");
inline const QString No = QStringLiteral("Não");
// Buttons and window title mark of the shown contact's edits.
inline const QString SaveButton = QStringLiteral("Salvar");
inline const QString SaveTip = QStringLiteral("Gravar as alterações deste contato (Ctrl+S)");
inline const QString DiscardButton = QStringLiteral("Descartar");
inline const QString DiscardTip
    = QStringLiteral("Desfazer as alterações deste contato desde que foi aberto ou salvo");
inline const QString CancelButton = QStringLiteral("Cancelar");
// A save or delete refused because another desk changed or deleted the contact: the offer to
// show the contact as it is now (the question itself is the store's own text).
inline const QString ReloadButton = QStringLiteral("Recarregar");
inline const QString WindowTitle = QStringLiteral("Agenda[*]"); // [*]: "*" while there are unsaved edits
inline const QString UnsavedQuestion = QStringLiteral(
    "As alterações deste contato ainda não foram salvas.\n\nDeseja salvá-las antes de fechar a agenda?");
// A contact with other fields but no name is never written: the user is asked for one.
inline const QString AskName
    = QStringLiteral("Este contato não tem nome e não pode ser gravado sem ele.\n"
                     "Digite o nome do contato (ou Cancelar para continuar editando):");
// Characters the phone book cannot keep (outside Windows-1252), asked before a save: %1 is one
// line per field, its caption and the characters ("Nome: Ż ł ć").
inline const QString UnstorableQuestion = QStringLiteral(
    "A agenda não consegue guardar estes caracteres; se o contato for salvo assim, cada um deles será "
    "gravado como \"?\":\n\n%1\n\nSalvar assim mesmo, ou corrigir antes?");
inline const QString UnstorableLine = QStringLiteral("%1 %2");
inline const QString SaveAnywayButton = QStringLiteral("Salvar assim");
inline const QString CorrectButton = QStringLiteral("Corrigir");
inline const QString NotesCaption = QStringLiteral("Observações:");
// The caption beside a field's box on the editor's card ("Nome:"; the phones share "Fones:").
inline QString fieldCaption(PhoneRecord::Field field)
{
    static const char *const labels[] = {"Nome:", "Contato:", "Endereço:", "Bairro:", "Cidade:", "UF :",
        "CEP:", "Cnpj/Cpf:", "I.E.:", "Diversos:", "Web:", "Email 1:", "Email 2:"};
    static_assert(std::size(labels) == PhoneRecord::LFone1);
    if (field == PhoneRecord::Obs)
        return NotesCaption;
    return field >= PhoneRecord::LFone1 ? QStringLiteral("Fones:") : QString::fromUtf8(labels[field]);
}

// Backup, restore, export, import
inline const QString RestoreQuestion
    = QStringLiteral("O Arquivo atual da agenda será DELETADO e SUBSTITUIDO !\r\n"
                     "Em caso de Duvidas, Salve um backup antes de prosseguir\r\n"
                     "\r\n"
                     "Deseja Continuar ?\r\n");
inline const QString ImportQuestion
    = QStringLiteral("A agenda atual será DELETADA e SUBSTITUIDA !\r\n"
                     "Em caso de duvidas, salve um backup com outro nome antes de prosseguir\r\n"
                     "O arquivo a ser importado deverá estar no formato .txt\r\n"
                     "\r\n"
                     "Deseja Continuar ?\r\n");
inline const QString ImportDialogTitle = QStringLiteral("Selecione o arquivo a ser importado");
inline const QString ImportFilter = QStringLiteral("Arquivos (*.txt) (*.txt)");
inline const QString ImportSeparatorPrompt
    = QStringLiteral("Qual o caracter que separa um campo do outro no arquivo a ser importado ?");
inline const QString ImportDone = QStringLiteral("Agenda importada com sucesso");
inline const QString Exported = QStringLiteral(
    "Exportado para o arquivo 'export.txt' e utilizando o caracter ';' como separador de campos");

inline const QString ImportNoSeparator
    = QStringLiteral("Nenhum caracter separador foi informado.\nA agenda não foi alterada.");
inline const QString ImportSeparatorTooLong
    = QStringLiteral("Informe um único caracter como separador de campos.\nA agenda não foi alterada.");
inline const QString ImportSeparatorLetterOrDigit = QStringLiteral(
    "O caracter separador não pode ser uma letra nem um número: ele dividiria nomes e "
    "telefones.\nInforme, por exemplo, ; ou | ou uma tabulação.\nA agenda não foi alterada.");
inline const QString ImportCannotOpen
    = QStringLiteral("Não foi possível abrir o arquivo %1 (%2).\nA agenda não foi alterada.");
inline const QString ImportCannotRead
    = QStringLiteral("Não foi possível ler o arquivo %1 (%2).\nA agenda não foi alterada.");
inline const QString ImportLineTooLong = QStringLiteral(
    "A linha %1 do arquivo é longa demais (mais de %2 KB): o arquivo não parece ser uma lista de "
    "contatos.\nA agenda não foi alterada.");
inline const QString ImportNotText
    = QStringLiteral("A linha %1 do arquivo contém caracteres inválidos: o arquivo não parece ser um texto.\n"
                     "A agenda não foi alterada.");
inline const QString ImportTooManyFields
    = QStringLiteral("A linha %1 do arquivo tem %2 campos; cada contato tem no máximo 20.\n"
                     "Verifique o caracter separador.\nA agenda não foi alterada.");
inline const QString ImportNoContacts
    = QStringLiteral("Nenhuma linha do arquivo tem o nome de um contato.\nA agenda não foi alterada.");
inline const QString ImportCannotWrite
    = QStringLiteral("Não foi possível gravar a nova agenda (%1).\nA agenda não foi alterada.");
inline const QString ExportFailed = QStringLiteral("Não foi possível gravar o arquivo 'export.txt' (%1).");
inline const QString BackupFailed
    = QStringLiteral("Não foi possível gravar o backup %1 (%2).\nO arquivo anterior foi mantido.");
inline const QString BackupCannotRead
    = QStringLiteral("Não foi possível ler a agenda %1 (%2).\nNenhum backup foi gravado.");

// The daily copy of the phone book (folder chosen in the preferences)
inline const QString DailyBackupFolderMissing = QStringLiteral("a pasta não existe ou não está acessível");
inline const QString DailyBackupNotAFolder = QStringLiteral("o caminho não é uma pasta");
inline const QString DailyBackupFailed = QStringLiteral(
    "Cópia diária da agenda não gravada em %1: %2. A agenda não foi alterada; nova tentativa amanhã.");
inline const QString DailyBackupWritten = QStringLiteral("Cópia diária da agenda gravada: %1");
inline const QString DailyBackupOldKept = QStringLiteral("Cópias antigas da agenda não removidas em %1: %2");
inline const QString RestoreCannotRead
    = QStringLiteral("Não foi possível ler o arquivo %1 (%2).\nA agenda não foi alterada.");
inline const QString RestoreFailed
    = QStringLiteral("Não foi possível substituir a agenda (%1).\nA agenda não foi alterada.");
// A restore never empties the phone book: an empty or cut file is refused with its reason.
inline const QString RestoreEmptyFile = QStringLiteral(
    "o arquivo está vazio (0 bytes) e não é um backup da agenda; para esvaziar a agenda, apague os contatos");
// %1 the file's size in bytes.
inline const QString RestoreCutFile = QStringLiteral(
    "o arquivo tem %1 bytes, que não são um número inteiro de registros de 1064 bytes: está cortado ou não é "
    "um backup da agenda");
// On the server the replaced contacts are every desk's: the question says how many. %1 the
// contacts there now, %2 the records of the backup.
inline const QString RestoreSharedQuestion = QStringLiteral(
    "A agenda do servidor tem %1 contatos, usados por todos os computadores do escritório.\n\n"
    "Todos eles serão APAGADOS em todos os computadores e substituídos pelos %2 registros do backup.\n\n"
    "Deseja continuar?");
// %1 the contacts there now.
inline const QString ImportSharedQuestion = QStringLiteral(
    "A agenda do servidor tem %1 contatos, usados por todos os computadores do escritório.\n\n"
    "Todos eles serão APAGADOS em todos os computadores e substituídos pelos contatos do arquivo.\n\n"
    "Deseja continuar?");
inline const QString RestoreCannotCount
    = QStringLiteral("Não foi possível ler a agenda do servidor (%1).\nA agenda não foi alterada.");

// Shared open and save dialogs
inline const QString OpenDialogTitle = QStringLiteral("Selecione o arquivo para Processamento");
inline const QString SaveDialogTitle = QStringLiteral("Escolha um arquivo para Processamento");
inline const QString RefusedTarget = QStringLiteral("Operação não realizada ! Escolha outro nome de Arquivo");
inline const QString OverwriteQuestion = QStringLiteral("%1\r\nExistente.  Deseja Sobrescrever ?\r\n");

} // namespace PhoneBookMessages
