/*
 * Keeps the office's callbacks and messages in memory, in the order they were made and indexed by
 * id, and writes every change to the list's file before it counts. A desk's request goes through
 * apply, which limits floods, decodes the payload and checks the desk, then applyRequest, which
 * passes it to take, done, give back, read, mark or message. Each change goes through change and
 * save: save appends the item's line, takes the item into the list and compacts the file once it
 * holds too many stale lines. load must succeed first, or save refuses every change. archiveOld
 * moves old closed items into the months' files, and refuse counts each refusal by its kind.
 */
#include "callbacks/CallbackBook.h"

#include "callbacks/CallbackMessages.h"
#include "common/Clock.h"
#include "office/CallMessage.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <numeric>

namespace {

// The length of the sliding window that floodAllows counts requests in, in milliseconds.
constexpr qint64 WindowMs = 1000;

// Drops the moments that left the last second; a clock set back forgets them all.
void slide(QList<qint64> &moments, qint64 nowMs)
{
    if (!moments.isEmpty() && moments.constLast() > nowMs)
        moments.clear();
    // With now at 5000, moments at or before 4000 go and 4001 to 5000 stay, so a request exactly
    // one second old no longer counts.
    moments.removeIf([nowMs](qint64 at) { return at <= nowMs - WindowMs; });
}

} // namespace

// A refused request carries the id it named (empty when the payload could not be read); an
// accepted one carries the id of the item it reached.
QByteArray CallbackBook::Outcome::answerPayload() const
{
    QJsonObject o;
    o.insert(QStringLiteral("v"), CallbackRequest::Version);
    o.insert(QStringLiteral("ok"), ok);
    o.insert(QStringLiteral("request"), requestId);
    o.insert(QStringLiteral("op"), op);
    o.insert(QStringLiteral("item"), ok ? item.id : itemId);
    o.insert(QStringLiteral("reason"), reason);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// m_file is built from m_appDir after the move; this works because m_appDir is declared before
// m_file in the class.
CallbackBook::CallbackBook(QString appDir, const Clock &clock, Options options)
    : m_appDir(std::move(appDir))
    , m_clock(clock)
    , m_options(options)
    , m_file(m_appDir)
{
}

CallbackBook::CallbackBook(QString appDir, const Clock &clock)
    : CallbackBook(std::move(appDir), clock, Options())
{
}

// Everything is cleared before the read, so a failed load leaves an empty list with m_loaded
// false, and save then refuses every change.
bool CallbackBook::load()
{
    m_items.clear();
    m_index.clear();
    m_movedAtLoad.clear();
    m_loaded = false;
    m_error.clear();
    auto contents = m_file.load();
    if (!contents) {
        m_error = m_file.errorString();
        return false;
    }
    // m_lines is the number of item lines read, repeats included, so compactIfLong can tell how
    // many of them are stale.
    m_book = contents->book;
    m_lastSerial = contents->lastSerial;
    m_items = std::move(contents->items);
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_index.insert(m_items[i].id, i);
    m_lines = contents->lines;
    if (m_book.isEmpty()) {
        // A new list gets its own id, so its items' ids never meet those of a list lost before.
        m_book = CallMessage::newToken(8);
        if (!m_file.rewrite(m_book, m_lastSerial, m_items)) {
            m_error = m_file.errorString();
            return false;
        }
        // The rewrite left one line per item.
        m_lines = int(m_items.size());
    }
    m_loaded = true;
    // Neither step loses anything when it fails: the list stays as read, and works.
    m_movedAtLoad = archiveOld();
    compactIfLong();
    return true;
}

// The serial is only used up when save takes an item with this id, so two calls with no save
// between them return the same id: with book X and last serial 6, both give X-7.
QString CallbackBook::newId() const
{
    return m_book + u'-' + QString::number(m_lastSerial + 1);
}

std::optional<CallbackItem> CallbackBook::item(const QString &id) const
{
    const auto at = m_index.constFind(id);
    if (at == m_index.cend())
        return std::nullopt;
    return m_items[at.value()];
}

// Numbers are compared by their digits alone, so a number with no digits matches nothing and gets
// an empty list.
QList<CallbackItem> CallbackBook::itemsOfNumber(const QString &number, int max) const
{
    QList<CallbackItem> out;
    const QString digits = CallbackItem::numberDigits(number);
    if (digits.isEmpty())
        return out;
    QSet<QString> seen;
    // seen keeps an item found in both the list and a month's file from being taken twice, and
    // only callbacks are taken.
    const auto take = [&](const CallbackItem &item) {
        if (item.kind == CallbackItem::Kind::Callback && !seen.contains(item.id)
            && CallbackItem::numberDigits(item.call.number) == digits) {
            seen.insert(item.id);
            out.append(item);
        }
    };
    // The list first: an item a cut-short move left in both places is the list's.
    for (const CallbackItem &item : m_items)
        take(item);
    const QDir dir(m_appDir);
    const QStringList months
        = dir.entryList({QStringLiteral("callbacks-??????.txt")}, QDir::Files, QDir::Name);
    for (const QString &month : months) {
        if (const auto items = CallbackFile::readArchive(dir.filePath(month)))
            for (const CallbackItem &item : *items)
                take(item);
    }
    // Newest request first; the sort is stable, so items asked at one moment keep
    // list-before-archive order. With max 0 the result is empty.
    std::stable_sort(out.begin(), out.end(),
        [](const CallbackItem &a, const CallbackItem &b) { return a.askedAt > b.askedAt; });
    if (max >= 0 && out.size() > max)
        out.resize(max);
    return out;
}

QList<CallbackItem> CallbackBook::openItems() const
{
    QList<CallbackItem> out;
    for (const CallbackItem &item : m_items)
        if (item.open())
            out.append(item);
    // Stable: items asked at one moment keep the order they were made in.
    std::stable_sort(out.begin(), out.end(),
        [](const CallbackItem &a, const CallbackItem &b) { return a.askedAt < b.askedAt; });
    return out;
}

// The sum of the counts of all refusal kinds.
int CallbackBook::refusedTotal() const
{
    return std::accumulate(m_refused.cbegin(), m_refused.cend(), 0);
}

bool CallbackBook::save(const CallbackItem &item)
{
    // Keeps the error the failed load left; if there is none, it takes the file's own.
    if (!m_loaded) {
        m_error = m_error.isEmpty() ? m_file.errorString() : m_error;
        return false;
    }
    // The line goes to disk before the list changes, so a failed append leaves memory as it was.
    if (!m_file.append(item)) {
        m_error = m_file.errorString();
        return false;
    }
    ++m_lines;
    const auto at = m_index.constFind(item.id);
    if (at != m_index.cend()) {
        m_items[at.value()] = item;
    } else {
        m_index.insert(item.id, m_items.size());
        m_items.append(item);
        // A new item's serial raises m_lastSerial, so newId moves past it.
        m_lastSerial = qMax(m_lastSerial, CallbackItem::serialOf(item.id, m_book));
    }
    compactIfLong();
    return true;
}

bool CallbackBook::compactIfLong()
{
    // With 100 items and a slack of 256, the file is rewritten once it holds 357 lines.
    if (m_lines <= m_items.size() + m_options.compactSlack)
        return true;
    // A failed compaction loses nothing: the appended lines still hold every change.
    if (!m_file.rewrite(m_book, m_lastSerial, m_items)) {
        m_error = m_file.errorString();
        return false;
    }
    m_lines = int(m_items.size());
    return true;
}

QStringList CallbackBook::archiveOld()
{
    if (!m_loaded)
        return {};
    // Only closed items whose closing time is earlier than now minus keepDays move.
    const QDateTime before = m_clock.now().addDays(-m_options.keepDays);
    QList<CallbackItem> old;
    for (const CallbackItem &item : std::as_const(m_items))
        if (!item.open() && item.closedAt < before)
            old.append(item);
    if (old.isEmpty())
        return {};
    // Into the months' files first: a stop between the two steps leaves an item in both, and
    // the next move, which skips what a month's file holds, takes it out of the list.
    if (!m_file.archive(old)) {
        m_error = m_file.errorString();
        return {};
    }
    QList<CallbackItem> kept;
    QStringList moved;
    for (const CallbackItem &item : std::as_const(old))
        moved.append(item.id);
    const QSet<QString> gone(moved.cbegin(), moved.cend());
    for (const CallbackItem &item : std::as_const(m_items))
        if (!gone.contains(item.id))
            kept.append(item);
    // The list in memory changes only after the shorter file is on disk; on failure the moved
    // items stay in both places, which the next move handles.
    if (!m_file.rewrite(m_book, m_lastSerial, kept)) {
        m_error = m_file.errorString();
        return {};
    }
    m_items = kept;
    // Removing items shifts positions, so the index is rebuilt from scratch.
    m_index.clear();
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_index.insert(m_items[i].id, i);
    m_lines = int(m_items.size());
    return moved;
}

// Clears ok and changed, so a copy of an outcome that was already filled still reads as refused.
CallbackBook::Outcome CallbackBook::refuse(Outcome out, Refusal kind, const QString &reason)
{
    out.ok = false;
    out.changed = false;
    out.refusal = kind;
    out.reason = reason;
    ++m_refused[size_t(kind)];
    return out;
}

// A refused request is not recorded, so a flood cannot keep the window full. tell is true if the
// desk has not been told yet, if the last telling lies in the future (the clock went back), or if
// it is at least a second old. So with five requests allowed per desk, the sixth in a second is
// answered and the rest of that second are not.
bool CallbackBook::floodAllows(const QString &desk, qint64 nowMs, bool *tell)
{
    slide(m_allRequests, nowMs);
    // operator[] makes an entry for every new desk, even one whose request is refused.
    QList<qint64> &mine = m_deskRequests[desk];
    slide(mine, nowMs);
    if (mine.size() >= MaxPerDeskPerSecond || m_allRequests.size() >= MaxPerSecond) {
        const auto told = m_floodTold.constFind(desk);
        *tell = told == m_floodTold.cend() || told.value() > nowMs || told.value() <= nowMs - WindowMs;
        if (*tell)
            m_floodTold.insert(desk, nowMs);
        return false;
    }
    mine.append(nowMs);
    m_allRequests.append(nowMs);
    // Forget desks not heard from for a while, so that a flood of made-up desks costs no memory.
    if (m_deskRequests.size() > 1000) {
        m_deskRequests.removeIf([nowMs](const auto &it) {
            return it.value().isEmpty() || it.value().constLast() <= nowMs - WindowMs;
        });
        m_floodTold.removeIf([nowMs](const auto &it) { return it.value() <= nowMs - WindowMs; });
    }
    return true;
}

CallbackBook::Outcome CallbackBook::apply(const QString &fromDesk, const QByteArray &payload)
{
    Outcome out;
    out.desk = fromDesk;
    bool tell = true;
    // The flood limit comes before decoding, so a flood is refused without parsing.
    if (!floodAllows(fromDesk, m_clock.now().toMSecsSinceEpoch(), &tell)) {
        out.answer = tell;
        return refuse(out, Refusal::Flood, CallbackMessages::Flood);
    }
    const CallbackRequestDecode decoded = CallbackRequestDecode::decode(payload);
    if (!decoded.ok)
        return refuse(out, decoded.noteTooLong ? Refusal::NoteTooLong : Refusal::Malformed, decoded.error);
    const CallbackRequest &r = decoded.request;
    // These are copied before the desk check, so even that refusal's answer names the request, op
    // and item.
    out.requestId = r.requestId;
    out.op = CallbackRequest::opName(r.op);
    out.itemId = r.item;
    // The topic's client id is the one the broker vouches for; a payload naming another desk is
    // someone writing for it.
    if (fromDesk.isEmpty() || r.desk != fromDesk
        || (!m_knownDesks.isEmpty() && !m_knownDesks.contains(fromDesk))
        || (m_deskCheck && !m_deskCheck(fromDesk)))
        return refuse(out, Refusal::UnknownDesk, CallbackMessages::UnknownDesk);
    return applyRequest(out, r);
}

// Mark and Message create items, so they need no existing one; the others must name an item in the
// list, archived ones included not.
CallbackBook::Outcome CallbackBook::applyRequest(Outcome out, const CallbackRequest &r)
{
    if (r.op == CallbackRequest::Op::Mark)
        return mark(out, r);
    if (r.op == CallbackRequest::Op::Message)
        return message(out, r);
    const auto found = item(r.item);
    if (!found)
        return refuse(out, Refusal::UnknownItem, CallbackMessages::UnknownItem);
    CallbackItem item = *found;
    out.item = item;
    const bool isCallback = item.kind == CallbackItem::Kind::Callback;
    const bool mine = item.state == CallbackItem::State::Taken && item.taker == r.desk;
    const bool others = item.state == CallbackItem::State::Taken && item.taker != r.desk;
    const QDateTime now = m_clock.now();

    switch (r.op) {
    case CallbackRequest::Op::Take:
        if (!isCallback)
            return refuse(out, Refusal::Conflict, CallbackMessages::NotACallback);
        // Taking an item already taken here again is a repeat: ok and unchanged.
        if (mine) {
            out.ok = true;
            return out;
        }
        if (others)
            return refuse(out, Refusal::Conflict, CallbackMessages::AlreadyTaken.arg(item.takerName));
        if (!item.open())
            return refuse(out, Refusal::Conflict, CallbackMessages::AlreadyClosed);
        item.state = CallbackItem::State::Taken;
        item.taker = r.desk;
        item.takerName = r.deskName;
        item.takenAt = now;
        return change(out, item);
    case CallbackRequest::Op::Done:
        if (!isCallback)
            return refuse(out, Refusal::Conflict, CallbackMessages::NotACallback);
        // Only another desk's take blocks Done, so an item nobody took can be closed directly.
        if (others)
            return refuse(out, Refusal::Conflict, CallbackMessages::AlreadyTaken.arg(item.takerName));
        if (!item.open()) {
            // The same request delivered twice.
            if (item.closedBy == r.desk && item.result == r.result && item.resultNote == r.note) {
                out.ok = true;
                return out;
            }
            return refuse(out, Refusal::Conflict, CallbackMessages::AlreadyClosed);
        }
        item.state = CallbackItem::State::Done;
        item.result = r.result;
        item.resultNote = r.note;
        item.closedBy = r.desk;
        item.closedByName = r.deskName;
        item.closedAt = now;
        return change(out, item);
    case CallbackRequest::Op::GiveBack:
        if (!isCallback)
            return refuse(out, Refusal::Conflict, CallbackMessages::NotACallback);
        if (others)
            return refuse(out, Refusal::Conflict, CallbackMessages::AlreadyTaken.arg(item.takerName));
        if (!item.open())
            return refuse(out, Refusal::Conflict, CallbackMessages::AlreadyClosed);
        if (!mine)
            return refuse(out, Refusal::Conflict, CallbackMessages::NotTakenHere);
        item.state = CallbackItem::State::Pending;
        item.taker.clear();
        item.takerName.clear();
        item.takenAt = QDateTime();
        return change(out, item);
    case CallbackRequest::Op::Read:
        if (isCallback)
            return refuse(out, Refusal::Conflict, CallbackMessages::NotAMessage);
        // A message with no recipient may be read by any desk.
        if (!item.to.isEmpty() && item.to != r.desk)
            return refuse(out, Refusal::Conflict, CallbackMessages::NotForThisDesk);
        // Reading a message that is already read succeeds without change, whoever read it.
        if (!item.open()) {
            out.ok = true;
            return out;
        }
        item.state = CallbackItem::State::Read;
        item.closedBy = r.desk;
        item.closedByName = r.deskName;
        item.closedAt = now;
        return change(out, item);
    // Listed so that the switch names every op; a value outside the enum falls through to the
    // refusal below.
    case CallbackRequest::Op::Mark:
    case CallbackRequest::Op::Message:
        break;
    }
    return refuse(out, Refusal::Malformed, CallbackMessages::UnknownOperation);
}

// There is at most one open callback per call event. A repeat from the desk that asked is ok and
// unchanged; any other desk is refused, with the existing item's id. A closed callback of the same
// event does not block a new one.
CallbackBook::Outcome CallbackBook::mark(Outcome out, const CallbackRequest &r)
{
    if (CallbackItem::numberDigits(r.call.number).isEmpty())
        return refuse(out, Refusal::Malformed, CallbackMessages::NoNumber);
    for (const CallbackItem &item : std::as_const(m_items)) {
        if (item.kind != CallbackItem::Kind::Callback || !item.open() || item.call.eventId != r.call.eventId)
            continue;
        out.item = item;
        // The same request delivered twice.
        if (item.askedBy == r.desk) {
            out.ok = true;
            return out;
        }
        out.itemId = item.id;
        return refuse(out, Refusal::Conflict, CallbackMessages::AlreadyMarked);
    }
    CallbackItem item;
    item.id = newId();
    item.kind = CallbackItem::Kind::Callback;
    item.call = r.call;
    item.askedBy = r.desk;
    item.askedByName = r.deskName;
    item.askedAt = m_clock.now();
    item.note = r.note;
    return change(out, item);
}

CallbackBook::Outcome CallbackBook::message(Outcome out, const CallbackRequest &r)
{
    const QDateTime now = m_clock.now();
    for (const CallbackItem &item : std::as_const(m_items)) {
        // A repeat has to match the asker, the recipient and the text, and have been asked 0 to 59
        // seconds ago; a time in the future (the clock went back) is not a repeat.
        if (item.kind == CallbackItem::Kind::Message && item.open() && item.askedBy == r.desk
            && item.to == r.to && item.note == r.note && item.askedAt.secsTo(now) >= 0
            && item.askedAt.secsTo(now) < RepeatMessageSecs) {
            out.ok = true;
            out.item = item;
            return out;
        }
    }
    CallbackItem item;
    item.id = newId();
    item.kind = CallbackItem::Kind::Message;
    item.askedBy = r.desk;
    item.askedByName = r.deskName;
    item.askedAt = now;
    item.note = r.note;
    item.to = r.to;
    item.toName = r.toName;
    return change(out, item);
}

CallbackBook::Outcome CallbackBook::change(Outcome out, CallbackItem item)
{
    // Set before saving, so a NotSaved refusal still names the item; its reason carries the save's
    // error.
    out.itemId = item.id;
    if (!save(item))
        return refuse(out, Refusal::NotSaved, CallbackMessages::NotSaved.arg(m_error));
    out.ok = true;
    out.changed = true;
    out.item = std::move(item);
    return out;
}

QList<CallbackItem> CallbackBook::callArrived(const QString &number, const QDateTime &when)
{
    QList<CallbackItem> changed;
    const QString digits = CallbackItem::numberDigits(number);
    if (digits.isEmpty())
        return changed;
    // The loop runs over a copy, because save writes into m_items and may rewrite the file.
    const QList<CallbackItem> items = m_items;
    for (CallbackItem item : items) {
        if (item.kind != CallbackItem::Kind::Callback || !item.open()
            || CallbackItem::numberDigits(item.call.number) != digits)
            continue;
        item.calledAgain.append(when);
        // Only the latest MaxCalledAgain moments are kept; the oldest go first.
        while (item.calledAgain.size() > CallbackItem::MaxCalledAgain)
            item.calledAgain.removeFirst();
        // An item whose save fails is left out of the result. Before a successful load, every save
        // fails.
        if (save(item))
            changed.append(item);
    }
    return changed;
}
