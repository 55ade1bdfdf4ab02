#pragma once

#include <QString>

// Texts of the callback list that people see: why the station refused a desk's request, how an
// item's state reads, and the list's file errors.
namespace CallbackMessages {

// Refusals sent back to the desk that asked.
inline const QString TooLarge = QStringLiteral("pedido maior que 8 KB");
inline const QString NotJson = QStringLiteral("pedido não é JSON válido");
inline const QString NotObject = QStringLiteral("pedido JSON não é um objeto");
inline const QString UnknownVersion = QStringLiteral("versão de pedido desconhecida");
inline const QString UnknownOperation = QStringLiteral("operação desconhecida");
// %1 the key.
inline const QString MissingKey = QStringLiteral("campo \"%1\" ausente");
inline const QString WrongType = QStringLiteral("campo \"%1\" com tipo errado");
inline const QString BadValue = QStringLiteral("campo \"%1\" com valor inválido");
inline const QString ControlCharacter = QStringLiteral("campo \"%1\" com caractere de controle");
// %1 the key, %2 the most characters it may have.
inline const QString TooLong = QStringLiteral("campo \"%1\" com mais de %2 caracteres");
inline const QString NoteTooLong = QStringLiteral("anotação com mais de 500 caracteres");
inline const QString EmptyMessage = QStringLiteral("recado vazio");
inline const QString UnknownDesk = QStringLiteral("mesa desconhecida");
inline const QString UnknownItem = QStringLiteral("item desconhecido");
inline const QString Flood = QStringLiteral("pedidos demais; aguarde um instante");
// %1 the name of the desk that has it.
inline const QString AlreadyTaken = QStringLiteral("já está com %1");
inline const QString AlreadyMarked = QStringLiteral("esta chamada já está na lista de retornos");
inline const QString AlreadyClosed = QStringLiteral("este item já foi concluído");
inline const QString NotTakenHere = QStringLiteral("este retorno não está com esta mesa");
inline const QString NotACallback = QStringLiteral("este item não é um retorno");
inline const QString NotAMessage = QStringLiteral("este item não é um recado");
inline const QString NotForThisDesk = QStringLiteral("este recado é para outra mesa");
inline const QString NoNumber = QStringLiteral("chamada sem número não pode ser retornada");
// A desk's request that never left it.
inline const QString NotSent = QStringLiteral("pedido não enviado: sem conexão com o servidor do escritório");
// %1 the reason the file could not be written.
inline const QString NotSaved = QStringLiteral("não foi possível gravar a lista de retornos: %1");

// How an item reads in the list. %1 the desk's name, %2 hh:mm.
inline const QString Pending = QStringLiteral("Pendente");
inline const QString TakenBy = QStringLiteral("Retornando — %1, %2");
inline const QString Done = QStringLiteral("Concluído");
inline const QString Read = QStringLiteral("Lido");
// %1 hh:mm of the new call.
inline const QString CalledAgain = QStringLiteral("ligou de novo às %1");
// Results of a callback.
inline const QString ResultSpoke = QStringLiteral("Falei com o cliente");
inline const QString ResultNoAnswer = QStringLiteral("Não atendeu");
inline const QString ResultWrongNumber = QStringLiteral("Número errado");
inline const QString ResultNote = QStringLiteral("Anotação");

// The list's files; %1 the file, %2 the reason.
inline const QString FileWriteFailed = QStringLiteral("Falha ao gravar %1: %2");
inline const QString FileReadFailed = QStringLiteral("Falha ao ler %1: %2");

} // namespace CallbackMessages
