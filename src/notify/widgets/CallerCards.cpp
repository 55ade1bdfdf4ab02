/*
 * Keeps at most one caller card per HistoryIndex::keyOf key, in a hash of QPointers; a card closed
 * by its user deletes itself and leaves a null entry that is skipped, and refilled by the next
 * open(). collect() builds each card's info from the phone book and history, then adds number
 * formatting, page availability and callback lines from the optional hooks. The history's loaded
 * signal and refreshAll() refill open cards in place, while open() and refresh() also bring the
 * card to the front.
 */
#include "notify/widgets/CallerCards.h"

#include "common/widgets/WindowPlacement.h"
#include "notify/widgets/CallerCard.h"
#include "settings/DeskSettings.h"

CallerCards::CallerCards(PhoneBook &book, const HistoryIndex &history, QWidget *parentWindow)
    : m_book(book)
    , m_history(history)
    , m_parentWindow(parentWindow)
{
    // Cards opened while the history was loading said so: they fill in now.
    connect(&history, &HistoryIndex::loaded, this, [this] {
        // fill() rather than show(), so cards update without jumping in front of other windows.
        for (const auto &card : std::as_const(m_cards))
            if (card)
                card->fill(collect(card->info().number));
    });
}

CallerCards::~CallerCards()
{
    // Closed cards are already gone and give a null pointer here; delete on null does nothing.
    for (const auto &card : std::as_const(m_cards))
        delete card.data();
}

CallerCard *CallerCards::card(const QString &number) const
{
    // Trimmed before keying, as in open(), so " 33334444" finds the card opened for "33334444".
    return m_cards.value(HistoryIndex::keyOf(number.trimmed())).data();
}

int CallerCards::count() const
{
    int n = 0;
    // Entries whose card was closed stay in the hash as null and are not counted.
    for (const auto &card : m_cards)
        n += card ? 1 : 0;
    return n;
}

CallerCard *CallerCards::open(const QString &number)
{
    const quint32 key = HistoryIndex::keyOf(number.trimmed());
    // A number that yields key 0 gets no card.
    if (key == 0)
        return nullptr;
    // operator[] inserts an empty pointer for a new key; assigning to the reference fills that
    // slot in the hash.
    QPointer<CallerCard> &card = m_cards[key];
    if (!card) {
        card = new CallerCard(m_parentWindow);
        WindowPlacement::attach(card, m_parentWindow, QStringLiteral("FichaContato"));
        connect(card, &CallerCard::editRequested, this, &CallerCards::editRequested);
        connect(card, &CallerCard::pageRequested, this, &CallerCards::pageRequested);
        connect(card, &CallerCard::markCallbackRequested, this, &CallerCards::markCallbackRequested);
    }
    // The card takes the number as given here, so a second spelling with the same key replaces the
    // first.
    card->show(collect(number));
    Q_EMIT opened(card->info().number);
    return card;
}

CallerCardInfo CallerCards::collect(const QString &number) const
{
    CallerCardInfo info = CallerCardInfo::collect(m_book, m_history, number);
    // Without desk settings numbers are formatted.
    info.formatNumbers = !m_desk || m_desk->formatNumbers;
    if (m_pageAddress) {
        const QUrl page = m_pageAddress(info);
        // A hook that returns an invalid or empty address disables the button; without a hook the
        // value from CallerCardInfo::collect stands.
        info.pageAvailable = page.isValid() && !page.isEmpty();
    }
    if (m_callbackLines) {
        info.callbacksShown = true;
        info.callbacks = m_callbackLines(info.number);
    }
    return info;
}

void CallerCards::refreshAll()
{
    for (const auto &card : std::as_const(m_cards))
        if (card)
            card->fill(collect(card->info().number));
}

void CallerCards::refresh(const QString &number)
{
    // Uses show(), so a refresh also brings an open card to the front; a number with no open card
    // is ignored.
    if (CallerCard *existing = card(number))
        existing->show(collect(number));
}
