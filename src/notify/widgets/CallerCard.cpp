/*
 * A top-level caller-card window, built once in the constructor and filled again by fill() for
 * each CallerCardInfo; show() fills it and brings it to the front. The buttons emit signals
 * carrying data from m_info at click time, so they always act on the last fill. All
 * caller-supplied text goes into plain-text labels and a read-only editor, never read as markup.
 */
#include "notify/widgets/CallerCard.h"

#include "common/PhoneFormat.h"
#include "history/HistoryMessages.h"
#include "notify/NotifyMessages.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Msg = NotifyMessages;

CallerCard::CallerCard(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CallerCard"));
    // Closing the card, Esc included, destroys it, so anyone holding it must expect the pointer to
    // vanish; CallerCards keeps QPointers for this.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 560);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    QFont big = m_title->font();
    // The title is 1.4 times the label's default point size, and bold.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_title->setFont(big);
    // Names and numbers are the callers' text: a label must never read them as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_details = new QLabel(this);
    m_details->setObjectName(QStringLiteral("details"));
    m_details->setTextFormat(Qt::PlainText);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_details->setWordWrap(true);

    auto *notesBox = new QGroupBox(Msg::CardNotes, this);
    m_notes = new QPlainTextEdit(notesBox);
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setReadOnly(true);
    m_notes->setMaximumHeight(90);
    (new QVBoxLayout(notesBox))->addWidget(m_notes);

    auto *callsBox = new QGroupBox(Msg::CardCallsTitle, this);
    m_table = new QTableView(callsBox);
    m_table->setObjectName(QStringLiteral("calls"));
    // The model is a member, so it lives exactly as long as the table that shows it.
    m_table->setModel(&m_calls);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // This label shares the box with the table; fill() decides which of the two, or both, are
    // visible.
    m_noCalls = new QLabel(Msg::CardNoCalls, callsBox);
    m_noCalls->setObjectName(QStringLiteral("noCalls"));
    auto *callsLayout = new QVBoxLayout(callsBox);
    callsLayout->addWidget(m_table);
    callsLayout->addWidget(m_noCalls);

    auto *callbacksBox = new QGroupBox(Msg::CardCallbacksTitle, this);
    m_callbacksBox = callbacksBox;
    m_callbacks = new QLabel(callbacksBox);
    m_callbacks->setObjectName(QStringLiteral("callbacks"));
    // Notes in the lines are what people typed.
    m_callbacks->setTextFormat(Qt::PlainText);
    m_callbacks->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_callbacks->setWordWrap(true);
    auto *markCallback = new QPushButton(Msg::CardMarkCallback, callbacksBox);
    markCallback->setObjectName(QStringLiteral("markCallback"));
    auto *callbacksLayout = new QVBoxLayout(callbacksBox);
    callbacksLayout->addWidget(m_callbacks);
    callbacksLayout->addWidget(markCallback, 0, Qt::AlignLeft);
    // Hidden until fill() finds callbacksShown set, so a card without a callback source never
    // offers the mark button.
    callbacksBox->hide();
    // The lambda reads m_info when clicked, so it sends the number from the latest fill.
    connect(markCallback, &QPushButton::clicked, this, [this] { emit markCallbackRequested(m_info.number); });

    m_edit = new QPushButton(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_page = new QPushButton(Msg::CardOpenPage, this);
    m_page->setObjectName(QStringLiteral("page"));
    m_copy = new QPushButton(Msg::CardCopy, this);
    m_copy->setObjectName(QStringLiteral("copy"));
    m_copied = new QLabel(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_edit);
    buttons->addWidget(m_page);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_copied, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_details);
    layout->addWidget(notesBox);
    layout->addWidget(callsBox, 1);
    layout->addWidget(callbacksBox);
    layout->addLayout(buttons);

    connect(m_edit, &QPushButton::clicked, this, [this] { emit editRequested(m_info.number); });
    connect(m_page, &QPushButton::clicked, this, [this] { emit pageRequested(m_info); });
    connect(m_copy, &QPushButton::clicked, this, &CallerCard::copyNumber);
}

void CallerCard::show(const CallerCardInfo &info)
{
    fill(info);
    // Called with the base-class name because show(info) hides QWidget::show.
    QWidget::show();
    // raise() and activateWindow() bring a card that was already open, possibly behind other
    // windows, to the front.
    raise();
    activateWindow();
}

void CallerCard::fill(const CallerCardInfo &info)
{
    // Stored first: title(), displayNumber() and every button handler read m_info.
    m_info = info;
    const PhoneRecord &r = info.contact.fields;
    setWindowTitle(Msg::CardTitle.arg(info.title()));
    m_title->setText(info.title());

    QStringList lines;
    const auto labelled = [&](const QString &label, const QString &text) {
        if (!text.isEmpty())
            lines << Msg::CardLabelLine.arg(label, text);
    };
    // A known contact lists its labelled fields; labelled() drops any whose text is empty, so no
    // "Contato: " line appears without a value.
    if (info.contact.known()) {
        // The title already is the number when the contact has no name.
        if (info.title() != info.displayNumber())
            labelled(Msg::CardNumberLabel, info.displayNumber());
        labelled(Msg::CardContactLabel, r[PhoneRecord::Contato]);
        QStringList phones;
        // A key of 0 means the number gives no key; then no phone is skipped as the caller's own.
        const quint32 own = HistoryIndex::keyOf(info.number);
        for (int k = 1; k <= 6; ++k) {
            const QString phone = r.phone(k);
            // A contact phone with the same key as the called number is the caller's own and is
            // left out of "other phones".
            if (phone.isEmpty() || (own != 0 && HistoryIndex::keyOf(phone) == own))
                continue;
            const QString shown = displayPhoneNumber(phone, info.formatNumbers);
            // Duplicates are checked after formatting, so two spellings of one number that format
            // alike show once.
            if (!phones.contains(shown))
                phones << shown;
        }
        labelled(Msg::CardOtherPhonesLabel, phones.join(QStringLiteral(" · ")));
        QStringList place;
        // Street, district, city and state are joined with ", " in that order, skipping empty
        // parts.
        for (PhoneRecord::Field f :
            {PhoneRecord::Endereco, PhoneRecord::Bairro, PhoneRecord::Cidade, PhoneRecord::Uf}) {
            if (!r[f].isEmpty())
                place << r[f];
        }
        labelled(Msg::CardAddressLabel, place.join(QStringLiteral(", ")));
        QStringList mails;
        for (PhoneRecord::Field f : {PhoneRecord::Mail1, PhoneRecord::Mail2})
            if (!r[f].isEmpty())
                mails << r[f];
        labelled(Msg::CardEmailLabel, mails.join(QStringLiteral(", ")));
        labelled(Msg::CardHomepageLabel, r[PhoneRecord::Homepage]);
    } else {
        // An unknown number gets a single line saying it is not registered.
        lines << Msg::CardUnknown;
    }
    m_details->setText(lines.join(u'\n'));
    // Cleared for an unknown number so the notes of a contact shown earlier in this card do not
    // remain; the notes group box is hidden as well.
    m_notes->setPlainText(info.contact.known() ? r[PhoneRecord::Obs] : QString());
    m_notes->parentWidget()->setVisible(info.contact.known());

    m_calls.setCalls(info.calls);
    m_table->setVisible(!info.calls.isEmpty());
    m_noCalls->setText(info.historyLoading ? HistoryMessages::Loading : Msg::CardNoCalls);
    // Three cases: no calls and not loading shows only the "no calls" text; loading shows the
    // loading text, plus the table when some calls already arrived; calls and not loading shows
    // only the table.
    m_noCalls->setVisible(info.calls.isEmpty() || info.historyLoading);
    // Columns are sized after the model holds the new calls, so they fit this number's rows.
    m_table->resizeColumnsToContents();

    m_callbacksBox->setVisible(info.callbacksShown);
    // With no callback lines the label says there are none rather than staying blank.
    m_callbacks->setText(info.callbacks.isEmpty() ? Msg::CardNoCallbacks : info.callbacks.join(u'\n'));

    m_edit->setText(info.contact.known() ? Msg::CardEdit : Msg::CardRegister);
    m_page->setEnabled(info.pageAvailable);
    // The tooltip explains a disabled button and is cleared when the page is available.
    m_page->setToolTip(info.pageAvailable ? QString() : Msg::CardNoPageTip);
    // Drops the "copied" note left from an earlier fill.
    m_copied->clear();
}

void CallerCard::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Esc closes; Esc with a modifier and every other key go to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CallerCard::copyNumber()
{
    // The clipboard is checked for null before use.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_info.number);
    m_copied->setText(Msg::CardCopied);
}
