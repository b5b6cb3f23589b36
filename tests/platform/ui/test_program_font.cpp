/*
 * Checks which font the program's choice really ends up as on this system.
 */
#include "platform/ui/program_font.h"

#include "tests/support/application_environment.h"
#include "tests/platform/ui/qt_printers.h"

#include <gtest/gtest.h>

#include <QFontInfo>

namespace {

TEST(ProgramFontTest, IsAnInstalledSansSerifElevenPixelsHigh)
{
    QFont font = platform::ui::programFont();
    // QFontInfo reports the font matched, where QFont would only repeat what was requested.
    QFontInfo resolved(font);
    EXPECT_EQ(resolved.family(), "DejaVu Sans") << "the font is installed, not substituted";
    EXPECT_EQ(resolved.pixelSize(), 11);
    EXPECT_FALSE(resolved.bold());
    EXPECT_FALSE(resolved.italic());
}

} // namespace
