// The icon fonts: one family each for the whole application, never loaded a second time
// (not by a second caller, and not when the system already lists the font).
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>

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

// How much ink a glyph leaves, drawn 64 px high in the given set.
int inkOf(char32_t glyph, vireo::IconSet set) {
  QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  vireo::paintIcon(p, QRectF(0, 0, 64, 64), glyph, Qt::black, set);
  p.end();
  int ink = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) ink += qAlpha(img.pixel(x, y)) > 128;
  return ink;
}

// The outline icons come from the webfonts that set-up fetches and the build keeps with its
// assets: the font is really loaded (once), holds each glyph the pages draw from it, and
// draws it as an outline, lighter than the same icon of the solid font.
TEST(IconFonts, TheOutlineSetIsLoadedFromTheAssetsAndDrawsOutlines) {
  vireo::preloadFonts();
  const QFont regular = vireo::iconFont(vireo::IconSet::FontAwesomeRegular, 24);
  for (int i = 0; i < 2; ++i) (void)vireo::iconFont(vireo::IconSet::FontAwesomeRegular, 20 + i);
  const QFontInfo info(regular);
  EXPECT_EQ(info.family(), QStringLiteral("Font Awesome 6 Free"));
  EXPECT_EQ(info.styleName(), QStringLiteral("Regular"));
  // Loaded from the assets once, unless the system lists the outline set itself.
  const int loaded = registrationsOf(info.family());
  EXPECT_LE(loaded, 1);
  if (loaded == 0) {
    EXPECT_TRUE(QFontDatabase::styles(info.family()).contains(QStringLiteral("Regular")));
  }
  const QRawFont raw = QRawFont::fromFont(regular);
  ASSERT_TRUE(raw.isValid());
  // Half star, comments, star, envelope, user.
  for (char32_t glyph : {char32_t(0xF5C0), char32_t(0xF086), char32_t(0xF005), char32_t(0xF0E0), char32_t(0xF007)}) {
    SCOPED_TRACE(int(glyph));
    EXPECT_TRUE(raw.supportsCharacter(glyph));
    const int outline = inkOf(glyph, vireo::IconSet::FontAwesomeRegular);
    EXPECT_GT(outline, 100);
    // The old solid font has no half star at F5C0; the two others are filled there.
    if (glyph != 0xF5C0) {
      EXPECT_LT(outline * 10, inkOf(glyph, vireo::IconSet::FontAwesome) * 8);
    }
  }
}

// The outlined Material set comes from the package set-up fetches, kept with the assets
// and loaded once; its category icon is drawn hollow where the filled set's is solid, and
// it holds the apps grid too.
TEST(IconFonts, TheOutlinedMaterialSetIsLoadedFromTheAssetsAndDrawsOutlines) {
  vireo::preloadFonts();
  const QFont outlined = vireo::iconFont(vireo::IconSet::MaterialOutlined, 24);
  for (int i = 0; i < 2; ++i) (void)vireo::iconFont(vireo::IconSet::MaterialOutlined, 20 + i);
  const QFontInfo info(outlined);
  EXPECT_EQ(info.family(), QStringLiteral("Material Icons Outlined"));
  EXPECT_TRUE(info.exactMatch());
  EXPECT_LE(registrationsOf(info.family()), 1);
  EXPECT_NE(info.family(), vireo::iconFont(vireo::IconSet::Material, 24).family());
  const QRawFont raw = QRawFont::fromFont(outlined);
  ASSERT_TRUE(raw.isValid());
  constexpr char32_t kCategory = 0xe574;
  constexpr char32_t kApps = 0xe5c3;
  for (char32_t glyph : {kCategory, kApps}) {
    SCOPED_TRACE(int(glyph));
    EXPECT_TRUE(raw.supportsCharacter(glyph));
    EXPECT_GT(inkOf(glyph, vireo::IconSet::MaterialOutlined), 100);
  }
  EXPECT_LT(inkOf(kCategory, vireo::IconSet::MaterialOutlined) * 10, inkOf(kCategory, vireo::IconSet::Material) * 8);
}

}  // namespace
