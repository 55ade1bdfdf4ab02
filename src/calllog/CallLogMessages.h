#pragma once

#include <QString>

// Texts of the call list and the call-log files that the user sees.
namespace CallLogMessages {

inline const QString OpenTitle = QStringLiteral("Selecione o arquivo p/ processamento");
// Filter text (with its trailing blank) and pattern of the open dialog, as a Qt name filter.
inline const QString OpenFilter = QStringLiteral("Arquivos (*.idc) (*.idc)");
inline const QString LiveLabel = QStringLiteral("---");
// The label of a call that reached this desk more than a day after it was made.
inline const QString LateLabel = QStringLiteral("atrasada");
// A name found by the last 8 digits alone while "Comparar DDD" is on (list and caller card).
inline const QString UncertainName = QStringLiteral("%1 ?");

// The context menu of a call row.
inline const QString MenuCopyNumber = QStringLiteral("Copiar número");
inline const QString MenuCopyFormatted = QStringLiteral("Copiar número formatado");
inline const QString MenuOpenCard = QStringLiteral("Abrir ficha");
inline const QString MenuAddContact = QStringLiteral("Adicionar à agenda");
inline const QString MenuEditContact = QStringLiteral("Editar contato");
inline const QString MenuWhatsApp = QStringLiteral("Abrir conversa no WhatsApp");

// Status-bar text when a call could not be written to the daily log; %1 the file, %2 the reason.
inline const QString LogWriteFailed = QStringLiteral(
    "Falha ao gravar a chamada em %1: %2. A chamada está na lista; nova tentativa na próxima chamada.");
inline const QString TempWriteFailed = QStringLiteral("Falha ao gravar temp.txt: %1");
inline const QString ReadFailed = QStringLiteral("Não foi possível abrir o arquivo %1: %2");
inline const QString WaitForPrinting = QStringLiteral("Aguarde o fim da impressão do relatório de chamadas.");
inline const QString Reading = QStringLiteral("Lendo %1... %2%");

// Maker's contact rows of the logo click.
inline const QString MakerName = QStringLiteral("KORVANE LTDA");
inline const QString MakerSite = QStringLiteral("www.korvane.com.br");
inline const QString MakerMailCaption = QStringLiteral("E-Mail:");
inline const QString MakerMail = QStringLiteral("contato@korvane.com.br");

} // namespace CallLogMessages
