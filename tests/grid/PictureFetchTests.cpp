/*
 * Checks how TPictureContainer gets pictures: from local files and a loopback web server by
 * address, from an image list by index, and from pictures added by name. A picture asked for by
 * address comes back null on the first call, and the container later emits PictureArrived or
 * PictureFailed. The tests wait for those signals with QSignalSpy, within kDeadlineMs.
 * TLoopbackServer runs on the test's thread, so it answers only while a wait spins the event loop.
 * Drawn results are checked by counting pixels of kPictureColor, the colour that fills every
 * generated PNG.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include "TestUtil.h"
#include "grid/CellGrid.h"
#include "markup/HtmlText.h"
#include "markup/PictureContainer.h"
#include "platform/Canvas.h"

using namespace qbx;

namespace {

// Upper bound on each wait for a signal. The failure cases time out their fetches after 300 ms,
// well inside it.
constexpr int kDeadlineMs = 10000;
// Pixels are counted by exact equality with this colour, and PNG is lossless, so the colour comes
// back unchanged after encoding and decoding.
const QColor kPictureColor(0, 180, 90);

// PNG bytes of a w by h image in kPictureColor; drawn at its own size, Png(6, 4) covers 24 pixels.
QByteArray Png(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kPictureColor);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A loopback web server that answers every request with one fixed reply, or
// not at all. It runs on the test's thread, so it answers while a test waits.
class TLoopbackServer {
 public:
  explicit TLoopbackServer(QByteArray reply) : reply_(std::move(reply)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          request_ += socket->readAll();
          // Nothing is sent before the blank line that ends the request headers, and an empty
          // reply is never sent at all; that is how the server that never answers is made.
          if (!request_.contains("\r\n\r\n") || reply_.isEmpty()) return;
          socket->write(reply_);
          // disconnectFromHost waits until the queued reply has been written before it closes the
          // connection.
          socket->disconnectFromHost();
        });
      }
    });
  }
  QString Address(const char* path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path));
  }
  // Content-Length is the body's size, for example 100000 for the large download, which is over
  // the 2000-byte limit the failure cases set.
  static QByteArray Ok(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  }

 private:
  QTcpServer server_;
  QByteArray reply_;
  QByteArray request_;
};

// Arrived is set when PictureArrived fired; Error holds the text PictureFailed carried, and stays
// empty when it did not fire.
struct TOutcome {
  bool Arrived = false;
  QString Error;
};

// Asks for a picture by address and waits for the container's answer.
TOutcome FetchThrough(TPictureContainer& container, const QString& address) {
  // The spies exist before the first request, so a signal emitted during or right after that call
  // is not missed.
  QSignalSpy arrived(&container, &TPictureContainer::PictureArrived);
  QSignalSpy failed(&container, &TPictureContainer::PictureFailed);
  EXPECT_TRUE(container.Picture(address, {}).isNull());  // not there yet: no room
  const bool answered = QTest::qWaitFor([&] { return !arrived.isEmpty() || !failed.isEmpty(); }, kDeadlineMs);
  EXPECT_TRUE(answered) << address.toStdString();
  TOutcome out;
  out.Arrived = !arrived.isEmpty();
  if (!failed.isEmpty()) out.Error = failed.first().at(1).toString();
  return out;
}

}  // namespace

TEST(PictureFetch, APictureFromALocalFileIsDrawnOnceItHasArrived) {
  test::TScratch scratch;
  const QString path = scratch.File(QStringLiteral("Heron.png"), Png(6, 4));
  const QString markup = QStringLiteral("<IMG SRC=\"file://%1\">x").arg(path);

  TPictureContainer container;
  THtmlStyle style;
  style.Font = QFont(QStringLiteral("DejaVu Sans"));
  style.Font.setPixelSize(13);
  const QThread* guiThread = QThread::currentThread();
  const QThread* fetchThread = nullptr;
  // A direct connection runs the lambda on whichever thread emits Done, so fetchThread records
  // that thread.
  QObject::connect(
      &container.Fetcher(), &TPictureFetcher::Done, &container.Fetcher(),
      [&] { fetchThread = QThread::currentThread(); }, Qt::DirectConnection);
  // Markup pictures are looked up through the container, so drawing the text is what asks for the
  // file.
  style.Picture = [&container](const QString& source) { return container.Picture(source, {}); };
  auto render = [&] {
    QImage image(100, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    TCanvas canvas(p);
    DrawHtmlText(canvas, {0, 0, 100, 30}, markup, style);
    return image;
  };
  auto pictureArea = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == kPictureColor;
    return n;
  };

  QSignalSpy arrived(&container, &TPictureContainer::PictureArrived);
  // The first render finds no picture yet, draws none of its pixels and starts the fetch; the
  // spy's wait then runs the event loop until the picture arrives.
  EXPECT_EQ(pictureArea(render()), 0);
  ASSERT_TRUE(arrived.wait(kDeadlineMs));
  EXPECT_EQ(arrived.first().at(0).toString(), QStringLiteral("file://%1").arg(path));
  EXPECT_EQ(fetchThread, guiThread);  // the result is handed over to the user-interface thread
  EXPECT_EQ(pictureArea(render()), 6 * 4);
}

TEST(PictureFetch, APictureFromTheWebArrivesAndTheGridRepaints) {
  TLoopbackServer server(TLoopbackServer::Ok(Png(5, 5)));
  TCellGrid grid;
  grid.resize(200, 80);
  grid.SetColCount(2);
  grid.SetRowCount(2);
  grid.SetColWidths(1, 150);
  grid.SetCellText(1, 1, QStringLiteral("<B>Grey</B><IMG SRC=\"%1\">").arg(server.Address("/grey.png")));
  grid.show();
  QImage image(grid.viewport()->size(), QImage::Format_RGB32);
  // This first render asks the grid's container for the picture and so starts the download.
  grid.viewport()->render(&image);
  QSignalSpy arrived(grid.PictureContainer(), &TPictureContainer::PictureArrived);
  ASSERT_TRUE(arrived.wait(kDeadlineMs));
  grid.viewport()->render(&image);
  int n = 0;
  // The cell is clipped to the rendered image before counting; 25 is the whole 5 by 5 picture.
  const QRect cell = grid.CellRect(1, 1) & image.rect();
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) n += image.pixelColor(x, y) == kPictureColor;
  EXPECT_EQ(n, 25);
}

TEST(PictureFetch, PicturesThatCannotBeHadFailAndStayAway) {
  test::TScratch scratch;
  // A valid PNG padded with 3000 zero bytes, so the file is over the 2000-byte limit set below.
  const QString big = scratch.File(QStringLiteral("big.png"), Png(4, 4) + QByteArray(3000, '\0'));
  const QString text = scratch.File(QStringLiteral("notes.png"), "not a picture");
  TLoopbackServer large(TLoopbackServer::Ok(QByteArray(100000, 'x')));
  // An empty reply means this server reads the request and never answers, so only the 300 ms
  // timeout ends the fetch.
  TLoopbackServer silent({});
  TLoopbackServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  TLoopbackServer toFile("HTTP/1.1 302 Found\r\nLocation: file://" + big.toUtf8() +
                         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  const struct {
    QString Address;
    const char* Why;
  } cases[] = {
      {QStringLiteral("ftp://127.0.0.1/a.png"), "an address of another kind"},
      {QStringLiteral("file://%1/none.png").arg(scratch.Path()), "a file that is not there"},
      {QStringLiteral("file://%1").arg(scratch.Path()), "a folder"},
      {QStringLiteral("file://") + text, "a file that is not a picture"},
      {QStringLiteral("file://") + big, "a file over the size limit"},
      {large.Address("/large.png"), "a download over the size limit"},
      {silent.Address("/slow.png"), "a server that never answers"},
      {missing.Address("/gone.png"), "a server without the picture"},
      {toFile.Address("/moved.png"), "a redirect to a local file"},
  };
  for (const auto& c : cases) {
    TPictureContainer container;
    // Each case gets its own container with tight limits, so the size and silent-server cases fail
    // quickly.
    container.Fetcher().Limits.MaxBytes = 2000;
    container.Fetcher().Limits.TimeoutMs = 300;
    const TOutcome outcome = FetchThrough(container, c.Address);
    EXPECT_FALSE(outcome.Arrived) << c.Why;
    EXPECT_FALSE(outcome.Error.isEmpty()) << c.Why;
    // Asked again, it is neither there nor fetched again.
    QSignalSpy failed(&container, &TPictureContainer::PictureFailed);
    // The failure is remembered: asking again gives null, and no further PictureFailed comes
    // within the 20 ms wait.
    EXPECT_TRUE(container.Picture(c.Address, {}).isNull()) << c.Why;
    QTest::qWait(20);
    EXPECT_TRUE(failed.isEmpty()) << c.Why;
  }
}

TEST(PictureFetch, OtherSourcesComeFromTheImageListAndTheContainer) {
  TPictureContainer container;
  QImage a(3, 3, QImage::Format_RGB32);
  a.fill(Qt::red);
  QImage b(4, 4, QImage::Format_RGB32);
  b.fill(Qt::blue);
  container.Add(QStringLiteral("Heron"), a);
  const QList<QImage> images{a, b};
  // IDX:n picks list entry n counting from 0, so IDX:1 is b; an index past the end, below zero or
  // not a number gives null. Names added with Add match whatever their letter case.
  EXPECT_EQ(container.Picture(QStringLiteral("IDX:1"), images), b);
  EXPECT_TRUE(container.Picture(QStringLiteral("IDX:2"), images).isNull());
  EXPECT_TRUE(container.Picture(QStringLiteral("IDX:-1"), images).isNull());
  EXPECT_TRUE(container.Picture(QStringLiteral("IDX:x"), images).isNull());
  EXPECT_EQ(container.Picture(QStringLiteral("HERON"), images), a);
  EXPECT_TRUE(container.Picture(QStringLiteral("C:Heron"), images).isNull());
  EXPECT_TRUE(container.Picture(QStringLiteral("SSYS:no-such-icon-anywhere"), images).isNull());
}
