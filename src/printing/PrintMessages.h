/*
 * Holds the texts the printouts print and warn with, as shared constants; CannotRead takes the
 * file path as %1 and the open error as %2.
 */
#pragma once

#include <QString>

// Texts of the printouts and of their messages.
namespace PrintMessages {

inline const QString ReadFirst = QStringLiteral("Primeiro deve-se Ler o Arquivo!");
inline const QString ReportTitle = QStringLiteral("(DUVANO-KORVANE)-Relatório de Chamadas ");
inline const QString SummaryHeading = QStringLiteral("DUVANO 3 - KORVANE - Resumo do Cadastro - ");
inline const QString CannotRead = QStringLiteral("Não foi possível abrir o arquivo %1: %2");
inline const QString PrintFailed = QStringLiteral("A impressão não pôde ser concluída.");

} // namespace PrintMessages
