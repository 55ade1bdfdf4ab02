/*
 * Checks HelpFiles::distributorHelp in stages: empty when no help file exists, a directory with
 * the help file's name ignored, the .html returned when alone, and the .chm chosen once both
 * exist.
 */
#include "help/widgets/HelpFiles.h"

#include "support/TempAppDir.h"

#include <gtest/gtest.h>

TEST(HelpFiles, DistributorHelpTakesPrecedenceChmFirst)
{
    TempAppDir dir;
    EXPECT_TRUE(HelpFiles::distributorHelp(dir.path()).isEmpty()) << "none: the built-in guide is shown";
    QDir(dir.path()).mkdir(QStringLiteral("dv3help1.chm"));
    EXPECT_TRUE(HelpFiles::distributorHelp(dir.path()).isEmpty()) << "a directory is not a help file";
    QDir(dir.path()).rmdir(QStringLiteral("dv3help1.chm"));
    dir.write(QStringLiteral("dv3help1.html"), "<html></html>");
    EXPECT_EQ(HelpFiles::distributorHelp(dir.path()), dir.file(QStringLiteral("dv3help1.html")));
    // Written after the .html, so the .chm wins over it.
    dir.write(QStringLiteral("dv3help1.chm"), "ITSF");
    EXPECT_EQ(HelpFiles::distributorHelp(dir.path()), dir.file(QStringLiteral("dv3help1.chm")));
}
