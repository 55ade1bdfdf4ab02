#pragma once

#include <QString>

// Every text the phone book on the database server shows to the user.
namespace DatabaseStoreMessages {

inline const QString ChangedElsewhere = QStringLiteral(
    "Este contato foi alterado em outro computador depois de aberto aqui. Nada foi gravado.\n\n"
    "Recarregue o contato para ver a versão atual e refaça as alterações.");
inline const QString DeletedElsewhere = QStringLiteral(
    "Este contato foi apagado em outro computador depois de aberto aqui. Nada foi gravado.\n\n"
    "Recarregue a agenda; para manter o contato, cadastre-o de novo.");
// %1: the server and database (user@host:port/database).
inline const QString Unreachable = QStringLiteral(
    "O servidor da agenda (%1) não responde. Nada foi gravado.\n\n"
    "As chamadas continuam identificadas com a agenda já carregada; tente de novo quando o servidor "
    "voltar (a conexão é refeita sozinha).");
// %1: seconds waited (the lock timeout).
inline const QString HeldElsewhere = QStringLiteral(
    "Outro computador está alterando este contato agora: o servidor da agenda não o liberou em %1 s. "
    "Nada foi gravado; tente de novo em instantes.");
inline const QString ChangedBeforeReplace = QStringLiteral(
    "A agenda do servidor foi alterada em outro computador depois da pergunta. Nada foi substituído; "
    "confira a agenda e repita a operação se ainda quiser substituí-la.");
// %1: the server's own reason.
inline const QString ServerRefused = QStringLiteral("O servidor da agenda recusou a operação: %1");
// %1: the database's version, %2: this program's.
inline const QString NewerSchema = QStringLiteral(
    "As tabelas da agenda no servidor são da versão %1, mais nova que a desta cópia do programa (%2). "
    "Atualize o programa.");
// %1: the server's own reason.
inline const QString SchemaFailed
    = QStringLiteral("Não foi possível preparar as tabelas da agenda no servidor: %1");

} // namespace DatabaseStoreMessages
