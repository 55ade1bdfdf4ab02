#pragma once

#include "history/HistoryCalls.h"
#include "history/HistoryStats.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// CSV (RFC 4180) of the history and of the statistics: UTF-8 with a byte-order mark (so that
// spreadsheets take the accents right), comma separated, CR LF line ends, a field in double
// quotes when it holds a comma, a quote, a line break or blanks at its ends, quotes doubled, and
// text that would run as a formula kept text (CsvField).
namespace HistoryCsv {

QByteArray field(const QString &text);
QByteArray line(const QStringList &fields);

// The byte-order mark, the header line and one line per row.
QByteArray table(const StatsTable &table);
// The calls at the given positions, in that order: date, time, direction, line, the number as
// the device sent it and the daily logs keep it (for a program that reads the file), the number
// as people write it, and the name.
QByteArray calls(const HistoryCalls &calls, const std::vector<std::uint32_t> &positions);

// The cells of one call as the window and the export show it.
QStringList callCells(
    const HistoryCalls::Call &call, const std::function<QString(const QString &)> &format = {});
QStringList callHeader();

} // namespace HistoryCsv
