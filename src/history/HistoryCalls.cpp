/*
 * Turns rows of a shared snapshot into calls with their texts, and folds text for name searches. A
 * position below the loaded size reads the loaded table, and any other position reads the live
 * table.
 */
#include "history/HistoryCalls.h"

QString HistoryCalls::Call::timeText() const
{
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

HistoryCalls::HistoryCalls(std::shared_ptr<const Table> loaded, std::shared_ptr<const Table> live)
    : m_loaded(std::move(loaded))
    , m_live(std::move(live))
{
}

const QString &HistoryCalls::number(std::size_t i) const
{
    // row(i) already subtracts the loaded size, so the index it gives into numbers belongs to the
    // table chosen here.
    const Table &t = i < loadedSize() ? *m_loaded : *m_live;
    return t.numbers[row(i).number];
}

const QString &HistoryCalls::name(std::size_t i) const
{
    const Table &t = i < loadedSize() ? *m_loaded : *m_live;
    return t.names[row(i).name];
}

HistoryCalls::Call HistoryCalls::call(std::size_t i) const
{
    const Row &r = row(i);
    return Call {QDate::fromJulianDay(r.day), r.minutes, r.line, r.received != 0, number(i), name(i)};
}

QString HistoryCalls::fold(const QString &text)
{
    // Pure ASCII text has no accents, so case folding alone is enough and normalization is
    // skipped.
    bool plain = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text.toCaseFolded();
    // Compatibility decomposition splits "í" into "i" plus a combining accent, and the mark
    // categories below drop that accent. So "Açaí" becomes "Acai" and then "acai".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const auto category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded();
}
