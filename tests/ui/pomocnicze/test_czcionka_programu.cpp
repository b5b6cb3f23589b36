/*
 * Checks which font Qt really draws with: QFontInfo gives the face found on the system, while
 * QFont only repeats what was asked for.
 */
#include "ui/pomocnicze/czcionka_programu.h"

#include "tests/support/application_environment.h"
#include "tests/platform/ui/qt_printers.h"

#include <gtest/gtest.h>

#include <QFontInfo>

namespace {

TEST(CzcionkaProgramu, IsAnInstalledSansSerifElevenPixelsHigh) {
    QFont font = czcionka_programu();
    QFontInfo resolved(font);
    EXPECT_EQ(resolved.family(), "DejaVu Sans") << "the font is installed, not substituted";
    EXPECT_EQ(resolved.pixelSize(), 11);
    EXPECT_FALSE(resolved.bold());
    EXPECT_FALSE(resolved.italic());
}

} // namespace
