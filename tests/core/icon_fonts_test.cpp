// The icon fonts: one family each for the whole application, never loaded a second time
// (not by a second caller, and not when the system already lists the font).
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include <vireo/paint.h>

#include "Components/icons.h"
#include "test_env.h"

namespace {

// How many fonts added by the application hold `family`.
int registrationsOf(const QString& family) {
  int n = 0;
  // Font ids are handed out in order from 0; a gap of unused ids ends the list.
  for (int id = 0, misses = 0; misses < 16; ++id) {
    const QStringList fams = QFontDatabase::applicationFontFamilies(id);
    misses = fams.isEmpty() ? misses + 1 : 0;
    n += fams.contains(family) ? 1 : 0;
  }
  return n;
}

TEST(IconFonts, AreLoadedOnceWhoeverAsksAndHowEverOften) {
  vireo::preloadFonts();
  vireo::preloadFonts();
  for (int i = 0; i < 3; ++i) {
    (void)icons::font(24);
    (void)vireo::iconFont(vireo::IconSet::Material, 18 + i);
    (void)vireo::iconFont(vireo::IconSet::FontAwesome, 18 + i);
  }
  const QString material = vireo::iconFont(vireo::IconSet::Material, 24).family();
  const QString awesome = vireo::iconFont(vireo::IconSet::FontAwesome, 24).family();
  EXPECT_EQ(icons::font(24).family(), material);
  // The font package installs both, so the system lists them: nothing is loaded again.
  const QStringList listed = QFontDatabase::families();
  EXPECT_EQ(registrationsOf(material), listed.contains(QStringLiteral("Material Icons")) ? 0 : 1);
  EXPECT_EQ(registrationsOf(awesome), listed.contains(QStringLiteral("FontAwesome")) ? 0 : 1);
  // And the fonts are really there: a glyph is drawn from them, not from a fallback.
  EXPECT_TRUE(QFontInfo(vireo::iconFont(vireo::IconSet::Material, 24)).exactMatch());
  EXPECT_TRUE(QFontInfo(vireo::iconFont(vireo::IconSet::FontAwesome, 24)).exactMatch());
}

}  // namespace
