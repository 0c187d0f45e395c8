// The HTML view: a page shows as text, fetches nothing it names, and wears one colour
// and one size; a controller scrolls it.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <fixture_server.h>
#include <vireo/curves.h>
#include <vireo/html_view.h>

#include "test_env.h"

namespace {

using vireo::HtmlView;

// Each web address in the page points at a local server, so the server's own request log shows
// whether anything was fetched.
TEST(HtmlView, ShowsThePageAndFetchesRunsAndFollowsNothing) {
  fixture::Options o;
  o.https = false;
  fixture::Server server(o);
  ASSERT_TRUE(server.start());
  const QString base = QString::fromStdString(server.httpBase());
  // arg() puts the server's address in place of every %1, so the sheet, scripts, first picture and
  // link all lead back to that server. The file: picture can't show up in its log, only in the
  // view's count of refusals.
  const QString page = QStringLiteral(
                           "<html><head><link rel=\"stylesheet\" href=\"%1/web/style.css\">"
                           "<script src=\"%1/web/app.js\"></script>"
                           "<script>document.write('SCRIPT RAN'); fetch('%1/web/beacon');</script>"
                           "<style>p { color: red }</style></head>"
                           "<body><h1>Privacy</h1><p>We keep <b>nothing</b>.</p>"
                           "<img src=\"%1/images/tracker.png\" width=\"40\" height=\"40\">"
                           "<img src=\"file:///etc/hostname\">"
                           "<p><a href=\"%1/web/next.html\">More</a></p></body></html>")
                           .arg(base);
  HtmlView view;
  view.resize(500, 400);
  view.setHtml(page);
  view.show();
  (void)view.grab();  // laid out and painted: every picture has been asked for

  const QString text = view.toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("Privacy")));
  EXPECT_TRUE(text.contains(QStringLiteral("We keep nothing.")));
  EXPECT_TRUE(text.contains(QStringLiteral("More")));
  // These words stand in the script's source too, so their absence means the script neither ran
  // nor was shown as text.
  EXPECT_FALSE(text.contains(QStringLiteral("SCRIPT RAN")));
  EXPECT_FALSE(text.contains(QStringLiteral("document.write")));
  // A lower bound, so asking twice for the same picture does no harm.
  EXPECT_GE(view.refusedResources(), 3) << "the style sheet and both pictures were asked for";

  // Give anything that might have gone out the time to arrive.
  testenv::waitUntil([] { return false; }, 300);
  EXPECT_EQ(server.requests().size(), 0u);
  // The check above already covers every path; this loop names the address that leaked when it
  // fails.
  for (const char* path : {"/web/style.css", "/web/app.js", "/web/beacon", "/images/tracker.png", "/web/next.html"})
    EXPECT_EQ(server.countRequests("GET", path), 0) << path;
}

TEST(HtmlView, OneColourAndOneSizeOverTheWholePage) {
  HtmlView view;
  view.resize(500, 400);
  view.setTextPixelSize(16);
  view.setHtml(QStringLiteral(
      "<h1 style=\"color:red;font-size:40px\">Title</h1>"
      "<p><font color=\"blue\" size=\"7\">Big blue</font> <span style=\"font-size:8pt;background:yellow\">small</span></p>"
      "<ul><li style=\"color:green\">item</li></ul><a href=\"https://example.com/\">link</a>"
      "<table bgcolor=\"white\"><tr><td><small>cell</small></td></tr></table>"));
  // Walks every block and every run of text in it. The block's own character format belongs to no
  // fragment, so it is checked separately.
  auto check = [&](const QColor& colour, int px) {
    int fragments = 0;
    for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next()) {
      EXPECT_EQ(b.charFormat().foreground().color(), colour) << b.text().toStdString();
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        ++fragments;
        EXPECT_EQ(f.foreground().color(), colour) << it.fragment().text().toStdString();
        // pixelSize() is -1 for a font sized in points, so a leftover "8pt" fails here as well as
        // a wrong pixel size.
        EXPECT_EQ(f.font().pixelSize(), px) << it.fragment().text().toStdString();
        EXPECT_EQ(f.background().style(), Qt::NoBrush) << it.fragment().text().toStdString();
      }
    }
    // Title, Big blue, small, item, link and cell make six. Without this bound an empty document
    // would pass, as the loops would check nothing.
    EXPECT_GE(fragments, 6);
  };
  // No colour has been set yet, so white is the view's default.
  check(Qt::white, 16);
  // The page is not set again: both setters must restyle the text already loaded.
  view.setTextColor(QColor(255, 200, 0));
  view.setTextPixelSize(20);
  check(QColor(255, 200, 0), 20);
}

TEST(HtmlView, AControllerScrollsItWithinThePage) {
  // With animations off, animateTo() lands at once, so the offset can be read on the next line.
  vireo::AnimatedValue::setAnimationsEnabled(false);
  HtmlView view;
  view.resize(400, 300);
  vireo::ScrollController controller;
  view.setScrollController(&controller);
  QString html;
  for (int i = 0; i < 60; ++i) html += QStringLiteral("<p>Paragraph %1 of the policy.</p>").arg(i);
  view.setHtml(html);
  view.show();
  // The range is known only after layout. More than 300 leaves room for the scroll to 100 below.
  ASSERT_TRUE(testenv::waitUntil([&] { return controller.maxOffset() > 300; }));
  const double max = controller.maxOffset();
  EXPECT_DOUBLE_EQ(view.maxScrollOffset(), max);

  controller.animateTo(100, 200, vireo::curves::easeInOutQuart);
  EXPECT_DOUBLE_EQ(controller.offset(), 100);
  controller.animateTo(max + 100, 200, vireo::curves::easeInOutQuart);
  EXPECT_DOUBLE_EQ(controller.offset(), max) << "never past the end of the page";
  controller.jumpTo(-50);
  EXPECT_DOUBLE_EQ(controller.offset(), 0);

  // A shorter page brings a scrolled view back within it.
  controller.jumpTo(max);
  // One line fits in the 300 pixel view, so the range shrinks to 0 and the offset, left at the old
  // end, must follow it.
  view.setPlainText(QStringLiteral("Loading ..."));
  EXPECT_DOUBLE_EQ(controller.maxOffset(), 0);
  EXPECT_DOUBLE_EQ(controller.offset(), 0);
  EXPECT_EQ(view.toPlainText(), QStringLiteral("Loading ..."));
  // The switch is static and outlives this view, so it is turned back on for later tests.
  vireo::AnimatedValue::setAnimationsEnabled(true);
}

TEST(HtmlView, PlainTextIsNeverReadAsMarkup) {
  HtmlView view;
  view.setPlainText(QStringLiteral("<b>not bold</b>"));
  EXPECT_EQ(view.toPlainText(), QStringLiteral("<b>not bold</b>"));
}

// Catches every address handed to the system browser while alive.
class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  // Qt keeps one handler per scheme for the whole process and calls it by slot name, which is why
  // this class needs Q_OBJECT and "open" must stay a slot.
  OpenedUrls() {
    for (const char* scheme : {"http", "https", "file", "mailto"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
  }
  ~OpenedUrls() override {
    // The same schemes as in the constructor: one left out would keep pointing at a destroyed
    // object.
    for (const char* scheme : {"http", "https", "file", "mailto"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.append(url); }
};

TEST(HtmlView, ATapOnALinkOpensNothing) {
  OpenedUrls opened;
  HtmlView view;
  view.resize(400, 200);
  view.setHtml(QStringLiteral("<a href=\"https://example.com/\">THE LINK THE LINK THE LINK</a>"));
  view.show();
  ASSERT_TRUE(testenv::waitUntil([&] { return view.isVisible(); }));
  for (const QPoint at : {QPoint(20, 12), QPoint(60, 14)}) {
    // QTest hands the click straight to the widget it is given, so the child under the point is
    // chosen, or the view itself if there is none.
    QTest::mouseClick(view.childAt(at) ? view.childAt(at) : &view, Qt::LeftButton, {}, at);
  }
  // The condition is never true, so this waits the full 100 ms for a late opening to arrive.
  testenv::waitUntil([] { return false; }, 100);
  EXPECT_TRUE(opened.urls.isEmpty());
}

}  // namespace

#include "html_view_test.moc"
