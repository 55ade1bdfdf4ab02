#include "help/widgets/HelpFiles.h"

#include "support/TempAppDir.h"

#include <gtest/gtest.h>

TEST(HelpFiles, DistributorHelpTakesPrecedenceHtmlFirst)
{
    TempAppDir dir;
    EXPECT_TRUE(HelpFiles::distributorHelp(dir.path()).isEmpty()) << "none: the built-in guide is shown";
    QDir(dir.path()).mkdir(QStringLiteral("dv3help1.html"));
    EXPECT_TRUE(HelpFiles::distributorHelp(dir.path()).isEmpty()) << "a directory is not a help file";
    QDir(dir.path()).rmdir(QStringLiteral("dv3help1.html"));
    dir.write(QStringLiteral("dv3help1.chm"), "ITSF");
    EXPECT_EQ(HelpFiles::distributorHelp(dir.path()), dir.file(QStringLiteral("dv3help1.chm")))
        << "a .chm alone is still offered";
    dir.write(QStringLiteral("dv3help1.html"), "<html></html>");
    EXPECT_EQ(HelpFiles::distributorHelp(dir.path()), dir.file(QStringLiteral("dv3help1.html")))
        << "the page any browser opens comes first";
}

TEST(HelpFiles, DistributorTextsComeFromItsFileAndOnlyAWebAddressIsKept)
{
    TempAppDir dir;
    EXPECT_TRUE(HelpFiles::distributorInfo(dir.path()).isEmpty());
    const struct {
        const char *site;
        const char *kept;
    } sites[] = {
        {"https://loja.example.com.br/suporte", "https://loja.example.com.br/suporte"},
        {"http://loja.example", "http://loja.example"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"loja sem endereço", ""},
        {"https://", ""},
    };
    for (const auto &row : sites) {
        SCOPED_TRACE(row.site);
        dir.write(QStringLiteral("distribuidor.ini"),
            QByteArray("[Distribuidor]\nNome=Loja Exemplo Ltda.\nSite=") + row.site
                + "\nEmail=atendimento@loja.example\nTexto=Atendimento de segunda a sexta, das 8h às 18h.\n");
        const HelpFiles::DistributorInfo info = HelpFiles::distributorInfo(dir.path());
        EXPECT_EQ(info.name, u"Loja Exemplo Ltda.");
        EXPECT_EQ(info.mail, u"atendimento@loja.example");
        EXPECT_EQ(info.text, QString::fromUtf8("Atendimento de segunda a sexta, das 8h às 18h."));
        EXPECT_EQ(info.site, QString::fromUtf8(row.kept));
    }
}
