// Hostile sizes: a 100 MB file of one line and a card of a million properties are read in
// bounded memory and time, and leave phone.dat as it was when nothing can be taken from them.
#include "ExchangeTestUtil.h"

#include "phonebook/exchange/CsvReader.h"
#include "phonebook/exchange/ExchangeMessages.h"
#include "phonebook/exchange/VCardReader.h"

#include <QIODevice>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <sys/resource.h>

namespace {

namespace Msg = ExchangeMessages;

// A read-only device that makes its content as it is read: head, then a pattern repeated up
// to size bytes, then tail; nothing of it is held in memory.
class GeneratedDevice final : public QIODevice
{
public:
    GeneratedDevice(QByteArray head, QByteArray pattern, QByteArray tail, qint64 size)
        : m_head(std::move(head))
        , m_pattern(std::move(pattern))
        , m_tail(std::move(tail))
        , m_size(size)
    {
        // Whole repeats of a short pattern, so that a read copies large runs.
        const QByteArray once = m_pattern;
        while (m_pattern.size() < 64 * 1024)
            m_pattern += once;
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 at = pos();
        const qint64 n = qMin(max, m_size - at);
        for (qint64 done = 0; done < n;) {
            const qint64 i = at + done;
            const qint64 tailStart = m_size - m_tail.size();
            qint64 run;
            if (i < m_head.size()) {
                run = qMin(n - done, m_head.size() - i);
                std::memcpy(data + done, m_head.constData() + i, run);
            } else if (i >= tailStart) {
                run = qMin(n - done, m_size - i);
                std::memcpy(data + done, m_tail.constData() + (i - tailStart), run);
            } else {
                const qint64 offset = (i - m_head.size()) % m_pattern.size();
                run = std::min({n - done, qint64(m_pattern.size()) - offset, tailStart - i});
                std::memcpy(data + done, m_pattern.constData() + offset, run);
            }
            done += run;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_head, m_pattern, m_tail;
    qint64 m_size;
};

// Under AddressSanitizer freed memory is held back for a while, so the peak says nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool RssMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool RssMeaningful = false;
#else
constexpr bool RssMeaningful = true;
#endif
#else
constexpr bool RssMeaningful = true;
#endif

long peakRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

constexpr qint64 HundredMb = 100LL * 1024 * 1024;
constexpr long AllowedGrowthKb = 64 * 1024;

} // namespace

TEST(BoundedInput, HundredMegabytesOnOneLineAreRefusedInBoundedMemory)
{
    const long before = peakRssKb();
    {
        GeneratedDevice csv("Nome,Telefone\n", "x", "", HundredMb);
        CsvReader reader;
        EXPECT_TRUE(reader.read(&csv, [](RawContact &&) { return true; }) == false);
        EXPECT_EQ(reader.errorString(), Msg::CsvLineTooLong.arg(2).arg(CsvReader::MaxLineBytes / 1024));
    }
    {
        GeneratedDevice vcf("", "BEGIN", "", HundredMb);
        VCardReader reader;
        EXPECT_FALSE(reader.read(&vcf, [](RawContact &&) { return true; }));
        EXPECT_EQ(reader.errorString(), Msg::NotVCard);
    }
    {
        // One card whose note never ends: taken, the note cut at its field's width.
        GeneratedDevice vcf("BEGIN:VCARD\nFN:Nota Longa\nNOTE:", "abc", "\nEND:VCARD\n", HundredMb);
        ImportedBook b;
        const ImportSummary s = ContactImport::importFrom(b.book, &vcf, ContactFormat::VCard3);
        ASSERT_TRUE(s.ok) << s.text().toStdString();
        EXPECT_EQ(s.added, 1);
        EXPECT_EQ(s.cut, 1);
        EXPECT_EQ(b.records().value(0)[PhoneRecord::Obs].size(), 500);
    }
    if (RssMeaningful)
        EXPECT_LT(peakRssKb() - before, AllowedGrowthKb);
}

TEST(BoundedInput, ACardOfAMillionPropertiesIsReadInBoundedMemory)
{
    const long before = peakRssKb();
    const QByteArray head = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Muitos\r\n";
    const QByteArray property = "TEL;TYPE=cell:+55 11 3333-4444\r\n";
    const QByteArray tail = "END:VCARD\r\n";
    GeneratedDevice vcf(head, property, tail, head.size() + 1000000LL * property.size() + tail.size());
    ImportedBook b;
    const ImportSummary s = ContactImport::importFrom(b.book, &vcf, ContactFormat::VCard3);
    ASSERT_TRUE(s.ok) << s.text(5).toStdString();
    EXPECT_EQ(s.added, 1);
    ASSERT_EQ(s.notes.size(), 1);
    EXPECT_TRUE(s.notes[0].text.startsWith(QStringLiteral("99999"))) << s.notes[0].text.toStdString();
    if (RssMeaningful)
        EXPECT_LT(peakRssKb() - before, AllowedGrowthKb);
}
