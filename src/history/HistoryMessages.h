/*
 * Portuguese texts of the call history and statistics windows, their exports and printouts, each
 * an inline constant so every file that includes the header shares one object. Texts with %1, %2
 * or %3 are templates whose markers QString::arg fills, lowest number first.
 */
#pragma once

#include <QString>
#include <QStringList>

// Texts of the call history and statistics windows, their exports and printouts.
namespace HistoryMessages {

// Menu entries of the main window ("Arquivos")
inline const QString HistoryMenu = QStringLiteral("&Histórico de chamadas");
// The '&' marks the letter Qt underlines and uses as the entry's keyboard shortcut: H in the
// history entry above, E in this one.
inline const QString StatisticsMenu = QStringLiteral("&Estatísticas");

// Window titles
inline const QString HistoryTitle = QStringLiteral("Histórico de chamadas");
inline const QString StatisticsTitle = QStringLiteral("Estatísticas");

// Filters
inline const QString PeriodLabel = QStringLiteral("Período:");
// The period choices. Intervalo asks for two dates, and RangeTo is the word that stands between
// them.
inline const QString PeriodAll = QStringLiteral("Tudo");
inline const QString PeriodToday = QStringLiteral("Hoje");
inline const QString PeriodLast7Days = QStringLiteral("Últimos 7 dias");
inline const QString PeriodThisMonth = QStringLiteral("Este mês");
inline const QString PeriodRange = QStringLiteral("Intervalo");
inline const QString RangeTo = QStringLiteral("até");
inline const QString DirectionLabel = QStringLiteral("Tipo:");
inline const QString DirectionBoth = QStringLiteral("Recebidas e efetuadas");
inline const QString DirectionReceived = QStringLiteral("Recebidas");
inline const QString DirectionMade = QStringLiteral("Efetuadas");
inline const QString LineLabel = QStringLiteral("Linha:");
inline const QString LinesLabel = QStringLiteral("Linhas:");
// The hint shows the accepted form by example: every line, or single lines and ranges of lines
// separated by commas.
inline const QString LinesHint = QStringLiteral("todas (ou 1-4,9)");
inline const QString AllLines = QStringLiteral("Todas");
inline const QString NumberLabel = QStringLiteral("Número:");
inline const QString NameLabel = QStringLiteral("Nome:");
inline const QString NumberHint = QStringLiteral("número ou parte dele");
inline const QString NameHint = QStringLiteral("nome ou parte dele");

// Buttons
inline const QString ExportCsv = QStringLiteral("Exportar CSV...");
inline const QString ExportPng = QStringLiteral("Exportar PNG...");
inline const QString Print = QStringLiteral("Imprimir...");
inline const QString Refresh = QStringLiteral("Atualizar");
inline const QString Close = QStringLiteral("Fechar");

// Counts and progress
inline const QString CallCount = QStringLiteral("%1 chamadas");
// The singular is kept apart from CallCount because "%1 chamadas" filled with 1 would read as a
// plural.
inline const QString OneCall = QStringLiteral("1 chamada");
inline const QString Working = QStringLiteral("Processando as chamadas...");
// The call files are still being read (the first minutes after start with years of logs).
inline const QString Loading = QStringLiteral("Carregando o histórico…");
// The text for a load in which every count of HistoryIndex::Skipped is zero. After SkippedIntro,
// each of the four texts takes one count as %1: damaged lines, unreadable files, files without
// calls, and download calls already logged.
inline const QString NothingSkipped = QStringLiteral("Nenhuma linha ignorada nos arquivos de chamadas.");
inline const QString SkippedIntro = QStringLiteral("Ignorados ao ler os arquivos de chamadas: %1.");
inline const QString SkippedDamaged = QStringLiteral("%1 linha(s) danificada(s)");
inline const QString SkippedUnreadable = QStringLiteral("%1 arquivo(s) que não puderam ser lidos");
inline const QString SkippedWithoutCalls = QStringLiteral("%1 arquivo(s) sem nenhuma chamada");
inline const QString SkippedRepeated = QStringLiteral("%1 chamada(s) de download já registrada(s)");

// Columns of the history and of its export
inline const QString ColumnDate = QStringLiteral("Data");
inline const QString ColumnTime = QStringLiteral("Hora");
inline const QString ColumnDirection = QStringLiteral("Tipo");
inline const QString ColumnLine = QStringLiteral("Linha");
inline const QString ColumnNumber = QStringLiteral("Número");
inline const QString ColumnNumberFormatted = QStringLiteral("Número formatado"); // export only
inline const QString ColumnName = QStringLiteral("Nome");
inline const QString Received = QStringLiteral("Recebida");
inline const QString Made = QStringLiteral("Efetuada");
// A call logged without a name whose number the phone book knows now.
inline const QString FoundLater = QStringLiteral("%1 (identificado depois)");
inline const QString FoundLaterTip
    = QStringLiteral("O arquivo registrou esta chamada sem nome; o número está agora na agenda.");

// Statistics
inline const QString TabPerDay = QStringLiteral("Por dia");
inline const QString TabWeekdayHour = QStringLiteral("Dia da semana e hora");
inline const QString TabPerLine = QStringLiteral("Por linha");
inline const QString TabTop = QStringLiteral("Mais frequentes");
inline const QString TitlePerDay = QStringLiteral("Chamadas por dia");
inline const QString TitleWeekdayHourReceived = QStringLiteral("Chamadas recebidas por dia da semana e hora");
inline const QString TitleWeekdayHourMade = QStringLiteral("Chamadas efetuadas por dia da semana e hora");
inline const QString TitlePerLine = QStringLiteral("Chamadas por linha");
// The count of twenty is written into the text rather than taken from a marker, so a list of
// another length needs this text changed as well.
inline const QString TitleTop = QStringLiteral("Os 20 números mais frequentes");
inline const QString ColumnDay = QStringLiteral("Dia");
inline const QString ColumnWeekday = QStringLiteral("Dia da semana");
inline const QString ColumnReceived = QStringLiteral("Recebidas");
inline const QString ColumnMade = QStringLiteral("Efetuadas");
inline const QString ColumnTotal = QStringLiteral("Total");
inline const QString ColumnRank = QStringLiteral("Posição");
// %1 takes the line number. UnknownLine is for calls whose line is 0, which HistoryIndex::Call
// keeps when the log did not name a line.
inline const QString LineName = QStringLiteral("Linha %1");
inline const QString UnknownLine = QStringLiteral("Sem linha");
inline const QString HeatMapShow = QStringLiteral("Mostrar:");
// %1 is the number of calls, %2 the received ones and %3 the ones made.
inline const QString StatsSummary = QStringLiteral("%1 chamadas: %2 recebidas, %3 efetuadas");
// Monday comes first, because QDate::dayOfWeek() counts 1 for Monday through 7 for Sunday. A day's
// name is therefore at index dayOfWeek() - 1, so Sunday's 7 gives index 6, "Domingo".
inline const QStringList Weekdays
    = {QStringLiteral("Segunda"), QStringLiteral("Terça"), QStringLiteral("Quarta"), QStringLiteral("Quinta"),
        QStringLiteral("Sexta"), QStringLiteral("Sábado"), QStringLiteral("Domingo")};

// Files and printouts
inline const QString CsvFilter = QStringLiteral("Planilha CSV (*.csv)");
inline const QString PngFilter = QStringLiteral("Imagem PNG (*.png)");
inline const QString HistoryCsvName = QStringLiteral("historico.csv");
inline const QString SaveCsvTitle = QStringLiteral("Exportar para CSV");
inline const QString SavePngTitle = QStringLiteral("Exportar para PNG");
// %1 is the file's name and %2 the reason the write failed.
inline const QString CannotWrite = QStringLiteral("Não foi possível gravar o arquivo %1: %2");
// %1 is the count of rows written and %2 the file they went to.
inline const QString Exported = QStringLiteral("%1 linhas exportadas para %2.");
inline const QString PrintHeading = QStringLiteral("Histórico de chamadas - %1");
inline const QString PrintStatsHeading = QStringLiteral("Estatísticas de chamadas - %1");
inline const QString PrintFailed = QStringLiteral("A impressão não pôde ser concluída.");
// %1 and %2 are the first and last day of the period. PeriodAllText words a period that spans the
// whole history.
inline const QString PeriodText = QStringLiteral("%1 a %2");
inline const QString PeriodAllText = QStringLiteral("todo o histórico");
inline const QString PageText = QStringLiteral("Página %1");
// PageText numbers a page on its own, while PageOfText adds the total count of pages as %2.
inline const QString PageOfText = QStringLiteral("Página %1 de %2");
inline const QString PrintTotal = QStringLiteral("Total: %1");
// The word for a filter left open, such as no number or name given.
inline const QString FilterAny = QStringLiteral("qualquer");

} // namespace HistoryMessages
