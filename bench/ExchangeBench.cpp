#include "phonebook/PhoneBook.h"
#include "phonebook/exchange/ContactImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// n vCard 3.0 cards as a phone or a webmail exports them: name, structured name, two phones
// in different writings, an e-mail, an address and a short note, UTF-8 with accents.
QByteArray vcards(int n)
{
    const char *const surnames[] = {"Silva", "Souza", "Conceição", "Araújo", "Gonçalves", "Lima", "Pereira"};
    QByteArray out;
    out.reserve(qsizetype(n) * 300);
    for (int i = 0; i < n; ++i) {
        const QByteArray surname = surnames[i % 7];
        const QByteArray num = QByteArray::number(i);
        out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
        out += "FN:João " + surname + " " + num + "\r\n";
        out += "N:" + surname + ";João;;;\r\n";
        out += "TEL;TYPE=CELL:+55 (11) 9" + QByteArray::number(10000000 + i) + "\r\n";
        out += "TEL;TYPE=HOME:(21) 3" + QByteArray::number(1000000 + i) + "\r\n";
        out += "EMAIL;TYPE=INTERNET:joao" + num + "@example.com\r\n";
        out += "ADR;TYPE=HOME:;Centro;Rua das Flores\\, " + num + ";São Paulo;SP;01000-000;Brasil\r\n";
        out += "NOTE:Cliente desde 2019\\nPrefere ligações à tarde\r\n";
        out += "END:VCARD\r\n";
    }
    return out;
}

struct VCardFile {
    QTemporaryDir dir;
    QString path;
    explicit VCardFile(int n)
        : path(dir.filePath(QStringLiteral("contatos.vcf")))
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(vcards(n));
    }
};

// Importing a whole address book into an empty phone book: parse, convert, write phone.dat,
// rebuild index.tmp. Compare with BM_ReadPhoneDat of the same size.
void BM_ImportVCard(benchmark::State &state)
{
    const int n = int(state.range(0));
    static VCardFile source(n);
    QTemporaryDir target;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target.filePath(QStringLiteral("phone.dat")));
        QFile::remove(target.filePath(QStringLiteral("index.tmp")));
        PhoneBook book(target.path());
        book.open();
        state.ResumeTiming();
        const ImportSummary s = ContactImport::importFile(book, source.path, ContactFormat::VCard3);
        if (!s.ok || s.added != n)
            state.SkipWithError("the import did not add every card");
        benchmark::DoNotOptimize(s.added);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ImportVCard)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
