/*
 * Builds CSV bytes from statistics tables and from chosen history calls. Each cell goes through
 * CsvField::encode, cells are joined by commas and each line ends in CR LF. Each document starts
 * with the byte-order mark, then its header line.
 */
#include "history/HistoryCsv.h"

#include "common/CsvField.h"
#include "common/PhoneFormat.h"
#include "history/HistoryMessages.h"

namespace {

const QByteArray Bom("\xEF\xBB\xBF");
constexpr qsizetype FormattedNumberColumn = 5; // of the export, right after the number

} // namespace

QByteArray HistoryCsv::field(const QString &input)
{
    return CsvField::encode(input);
}

QByteArray HistoryCsv::line(const QStringList &fields)
{
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += field(fields[i]);
    }
    out += "\r\n";
    return out;
}

QByteArray HistoryCsv::table(const StatsTable &t)
{
    QByteArray out = Bom + line(t.header);
    for (const QStringList &row : t.rows)
        out += line(row);
    return out;
}

QStringList HistoryCsv::callHeader()
{
    return {HistoryMessages::ColumnDate, HistoryMessages::ColumnTime, HistoryMessages::ColumnDirection,
        HistoryMessages::ColumnLine, HistoryMessages::ColumnNumber, HistoryMessages::ColumnName};
}

QStringList HistoryCsv::callCells(
    const HistoryCalls::Call &c, const std::function<QString(const QString &)> &format)
{
    return {c.day.toString(QStringLiteral("dd/MM/yyyy")), c.timeText(),
        c.received ? HistoryMessages::Received : HistoryMessages::Made,
        c.line ? QString::number(c.line) : QString(), format ? format(c.number) : c.number, c.name};
}

QByteArray HistoryCsv::calls(const HistoryCalls &calls, const std::vector<std::uint32_t> &positions)
{
    // The cells the window shows, with the number as the device sent it and, beside it, as
    // people write it.
    QStringList header = callHeader();
    // The formatted-number column goes in at index 5, right after the raw number, so the header
    // and every row of cells shift alike.
    header.insert(FormattedNumberColumn, HistoryMessages::ColumnNumberFormatted);
    QByteArray out = Bom + line(header);
    // About 80 bytes a call is reserved up front so the buffer does not grow many times over a
    // large export.
    out.reserve(out.size() + qsizetype(positions.size()) * 80);
    for (const std::uint32_t i : positions) {
        const HistoryCalls::Call c = calls.call(i);
        QStringList cells = callCells(c);
        cells.insert(FormattedNumberColumn, formatPhoneNumber(c.number));
        out += line(cells);
    }
    return out;
}
