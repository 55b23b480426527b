// Feeds arbitrary text to the cell markup renderer: laying it out and
// drawing it into a small image may neither crash, hang nor read out of
// bounds, and nothing may be drawn outside the rectangle it was given.

#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzApplication.h"
#include "markup/HtmlMarkup.h"
#include "markup/HtmlText.h"
#include "markup/PictureContainer.h"

namespace {

// The pixel check runs over the whole image for every input; kept out of the
// coverage instrumentation, where its comparisons would cost more than the
// drawing under test and teach the fuzzer nothing.
#if defined(__clang__)
__attribute__((no_sanitize("coverage")))
#endif
bool PaintedOutside(const QImage& image, const QRect& inside, QRgb paper) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (line[x] != paper && !inside.contains(x, y)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnsureFuzzApplication();
  static QList<QImage> images = [] {
    QImage a(5, 7, QImage::Format_RGB32);
    a.fill(Qt::green);
    QImage b(30, 2, QImage::Format_ARGB32);
    b.fill(Qt::transparent);
    return QList<QImage>{a, b};
  }();
  static qbx::TPictureContainer* pictures = [] {
    auto* c = new qbx::TPictureContainer;
    c->Add(QStringLiteral("heron"), images[0]);
    c->Add(QStringLiteral("wide"), QImage(200, 3, QImage::Format_RGB32));
    return c;
  }();

  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  qbx::THtmlStyle style;
  style.Font = QFont(QStringLiteral("DejaVu Sans"));
  style.Font.setPixelSize(11);
  // Addresses stay unfetched here: the fuzzer must not reach the network.
  style.Picture = [](const QString& source) {
    return source.contains(QLatin1String("://")) ? QImage() : pictures->Picture(source, images);
  };

  const QColor paper(1, 2, 3);
  QImage image(140, 60, QImage::Format_RGB32);
  image.fill(paper);
  const qbx::TRect rect{10, 10, 130, 50};
  qbx::THtmlLayout layout;
  {
    QPainter painter(&image);
    qbx::TCanvas canvas(painter);
    layout = qbx::DrawHtmlText(canvas, rect, text, style);
    const qbx::THtmlLayout again = qbx::DrawHtmlText(canvas, rect, text, style, false);
    if (again.Anchors.size() != layout.Anchors.size() || again.Height != layout.Height) std::abort();
  }
  if (PaintedOutside(image, rect.ToQRect(), paper.rgb())) std::abort();
  for (const qbx::THtmlAnchor& a : layout.Anchors) (void)qbx::HtmlAnchorAt(layout, a.Rect.center());
  (void)qbx::HtmlRunText(text);
  return 0;
}
