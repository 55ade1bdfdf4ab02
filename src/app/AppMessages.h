#pragma once

#include <QString>

// Texts of the main window.
namespace AppMessages {
inline const QString TrayTip = QStringLiteral("Identificadores de Chamadas KORVANE");
inline const QString NotAvailable = QStringLiteral("NÃO DISPONIVEL NO MOMENTO");
inline const QString ClearListCaption = QStringLiteral("Limpar lista de chamadas");
inline const QString DeviceLost = QStringLiteral("Aparelho desconectado: %1");
inline const QString DeviceBack = QStringLiteral("Aparelho conectado novamente: %1");
inline const QString LogFailed = QStringLiteral("Falha ao gravar o registro diário de chamadas: %1");
inline const QString LogRecovered = QStringLiteral("Registro diário de chamadas gravado novamente");
inline const QString PreviewCaption = QStringLiteral("&Visualizar impressão");
inline const QString Printing = QStringLiteral("Imprimindo relatório: %1 de %2 chamadas");
inline const QString Loading = QStringLiteral("Lendo arquivo de chamadas...");
} // namespace AppMessages
