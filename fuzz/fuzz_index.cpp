// index.tmp of any content (another program's, a cut one, junk) and numbers of any text: the
// table lookup must answer exactly as the plain scan it stands for, which stops at the first
// record 1..RecordCount with a stored phone tail (15 characters) inside "number + 11 spaces";
// records past the end of the file read as blank.
//
// Input: byte 0 sets RecordCount around the records in the file, then up to four numbers,
// each a length byte and that many bytes; the rest is index.tmp. The stored tails themselves,
// with a prefix, are looked up too, so that hits are common.

#include "FuzzSupport.h"

#include "common/Cp1252.h"
#include "phonebook/IndexRecord.h"
#include "phonebook/PhoneIndex.h"

namespace {

PhoneIndex::Answer scan(const QByteArray &file, const QString &number, int recordCount)
{
    const QString key = number + QString(11, u' ');
    for (int n = 1; n <= recordCount; ++n) {
        const qsizetype at = qsizetype(n - 1) * IndexRecord::Size;
        const QByteArray rec
            = IndexRecord::padded(at < file.size() ? QByteArrayView(file).sliced(at) : QByteArrayView());
        for (int k = 0; k < IndexRecord::TailCount; ++k) {
            if (key.contains(IndexRecord::storedTail(rec, k))) {
                const QString name = IndexRecord::storedName(rec);
                return {name.isEmpty() ? QStringLiteral("-") : name, n};
            }
        }
    }
    return {QStringLiteral("-"), recordCount + 1};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 32 * IndexRecord::Size)
        return 0;
    const int countShift = data[0] % 7 - 3;
    size_t pos = 1;
    QStringList numbers;
    for (int i = 0; i < 4 && pos < size; ++i) {
        const size_t len = std::min<size_t>(data[pos] % 24, size - pos - 1);
        // Latin-1 here gives characters outside Windows-1252 too (0x80-0x9F).
        numbers.append(QString::fromLatin1(reinterpret_cast<const char *>(data + pos + 1), qsizetype(len)));
        pos += 1 + len;
    }
    const QByteArray file(reinterpret_cast<const char *>(data + pos), qsizetype(size - pos));
    const int inFile = int((file.size() + IndexRecord::Size - 1) / IndexRecord::Size);
    const int recordCount = qMax(1, inFile + countShift);
    for (int n = 0; n < inFile; ++n) {
        const QByteArray rec
            = IndexRecord::padded(QByteArrayView(file).sliced(qsizetype(n) * IndexRecord::Size));
        for (int k = 0; k < IndexRecord::TailCount; ++k) {
            const QString tail = IndexRecord::storedTail(rec, k).trimmed();
            numbers.append(tail);
            numbers.append(QStringLiteral("0") + tail);
        }
    }

    const QString path = QDir(fuzz::scratchDir()).filePath(QStringLiteral("index.tmp"));
    fuzz::writeFile(path, reinterpret_cast<const uint8_t *>(file.constData()), size_t(file.size()));
    PhoneIndex index(path);
    for (const QString &number : std::as_const(numbers)) {
        const PhoneIndex::Answer got = index.lookup(number, recordCount);
        const PhoneIndex::Answer want = scan(file, number, recordCount);
        if (got.record != want.record || got.name != want.name) {
            std::fprintf(stderr, "lookup of \"%s\": record %d \"%s\", the scan gives %d \"%s\"\n",
                number.toUtf8().toPercentEncoding(" ").constData(), got.record, qPrintable(got.name),
                want.record, qPrintable(want.name));
            std::abort();
        }
    }
    return 0;
}
