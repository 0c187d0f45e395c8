// Files that hold what the user did (preferences with their id and history, the picture
// cache) are theirs alone, whatever the process's umask.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QStandardPaths>

#include <fixture_server.h>
#include <vireo/network_image.h>
#include <vireo/preferences.h>

#include "test_env.h"

namespace {

// Gives the permission bits together with setuid, setgid and sticky, or -1 when stat fails, so a
// missing path fails the comparisons below instead of matching a mode.
int modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

// Lets everyone read what is made while it lives.
class OpenUmask {
 public:
  // umask returns the mask it replaces, which the destructor puts back, since the mask belongs to
  // the whole process and would leak into later tests. With mask 0 a file created with 0666 stays
  // 0666, so a 0600 seen below cannot be the mask's doing.
  OpenUmask() : old_(::umask(0)) {}
  ~OpenUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(UserFiles, PreferencesFileAndItsNewFolderAreTheUsersAlone) {
  OpenUmask open;
  const QString dir = testenv::scratchDir() + QStringLiteral("/Lumora");
  const QString path = dir + QStringLiteral("/preferences.json");
  vireo::Preferences& prefs = vireo::Preferences::openForTesting(path);
  ASSERT_TRUE(prefs.setString(QStringLiteral("ID_USER"), QStringLiteral("42")));
  EXPECT_EQ(modeOf(dir), 0700);
  EXPECT_EQ(modeOf(path), 0600);
  // Every save writes a new file in its place.
  ASSERT_TRUE(prefs.setString(QStringLiteral("last_position_https://h/v.m3u8"), QStringLiteral("30")));
  // The replacement has a mode of its own and does not inherit the 0600 checked above, hence the
  // second look.
  EXPECT_EQ(modeOf(path), 0600);
  EXPECT_EQ(vireo::Preferences::openForTesting(path).getString(QStringLiteral("ID_USER")), QStringLiteral("42"));
}

TEST(UserFiles, PictureCacheHoldsOnlyFilesTheUserAloneCanRead) {
  OpenUmask open;
  fixture::Options o;
  o.https = false;
  fixture::Server server(o);
  ASSERT_TRUE(server.start());
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::red);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  ASSERT_TRUE(img.save(&buf, "PNG"));
  server.setAnswer("/images/seen.png", 200, png.toStdString(), "image/png");

  const QString url = QString::fromStdString(server.httpBase() + "/images/seen.png");
  bool loaded = false;
  QObject context;
  // A null picture leaves the flag false, so a failed load ends in the wait below failing.
  vireo::ImageCache::instance().load(url, &context, [&](const QImage& i) { loaded = !i.isNull(); });
  ASSERT_TRUE(testenv::waitUntil([&] { return loaded; }));

  const QString root = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
  EXPECT_EQ(modeOf(root), 0700);
  int files = 0;
  // Hidden adds dot files and Subdirectories descends into nested folders, so files at any depth
  // are checked.
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    ++files;
    EXPECT_EQ(modeOf(file), 0600) << file.toStdString();
  }
  // An empty or absent folder would skip the loop and check no file at all.
  EXPECT_GT(files, 0);
}

}  // namespace
