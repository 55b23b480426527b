// The window on the member's screen: its designed size where the screen
// holds it, a window that fits where it does not, and colours a member can
// read under any desktop theme.

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

#include "app/Main.h"
#include "app/WindowFit.h"

namespace qbx {
namespace {

constexpr int kPanelHeight = 63;
constexpr QSize kClient(792, 514);
// The designed colours: the species rows' two bands and the header panel.
constexpr TColor kBandPrimary = RGB(174, 215, 255);
constexpr TColor kBandSecondary = RGB(204, 230, 255);
const QColor kPanel(0xC0, 0xC0, 0xC0);
const QColor kCountField(0xDF, 0xDF, 0xDF);

// x to the power 2.4 for x in (0, 1]: x squared times the square of its
// fifth root, the root found by Newton's method. The library's pow would
// map some 240 KB of its tables into every start for the six colours the
// window checks.
double PowerTwoPointFour(double x) {
  double root = 1.0;  // above the root, whence Newton's steps fall to it
  for (int i = 0; i < 60; ++i) {
    const double r2 = root * root;
    const double next = (4.0 * root + x / (r2 * r2)) / 5.0;
    if (next >= root) break;
    root = next;
  }
  return x * x * root * root;
}

double Luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : PowerTwoPointFour((v + 0.055) / 1.055); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours, 1 to 21, as accessibility guidelines
// measure it; 4.5 is their least for ordinary text.
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Colour(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// What a window manager puts around the window: known once the window is
// shown; before that, room for a title bar and a thin border.
QMargins FrameAround(const QWidget& window) {
  if (window.isVisible() && window.frameGeometry() != window.geometry()) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
  }
  const int title = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight), 30);
  return {2, title, 2, 2};
}

}  // namespace

void TF_Main::UseReadableColours() {
  const QPalette desktop = palette();
  const bool design = Contrast(desktop.color(QPalette::Text), Colour(kBandPrimary)) >= 4.5 &&
                      Contrast(desktop.color(QPalette::Text), Colour(kBandSecondary)) >= 4.5 &&
                      Contrast(desktop.color(QPalette::WindowText), kPanel) >= 4.5;
  List->Color = design ? kBandPrimary : clWindow;
  List->Bands.SetPrimaryColor(design ? kBandPrimary : FromQColor(desktop.color(QPalette::Base)));
  List->Bands.SetSecondaryColor(design ? kBandSecondary : FromQColor(desktop.color(QPalette::AlternateBase)));
  List->SelectionRectangleColor = design ? clBlack : clWindowText;
  QPalette panel = Panel1->palette();
  panel.setColor(QPalette::Window, design ? kPanel : desktop.color(QPalette::Window));
  Panel1->setPalette(panel);
  QPalette count = Selected->palette();
  count.setColor(QPalette::Base, design ? kCountField : desktop.color(QPalette::Base));
  Selected->setPalette(count);
  List->viewport()->update();
}

TWindowFit FitWindow(QSize designed, QMargins frame, QRect room) {
  TWindowFit fit;
  const QSize outer = designed.grownBy(frame);
  if (outer.width() <= room.width() && outer.height() <= room.height()) {
    fit.Client = designed;
    fit.Outer = QRect(QPoint(0, 0), outer);
    fit.Outer.moveCenter(room.center());
    return fit;
  }
  fit.Designed = false;
  fit.Client = designed.boundedTo(room.size().shrunkBy(frame));
  fit.Outer = QRect(room.topLeft(), fit.Client.grownBy(frame));
  return fit;
}

void TF_Main::FitToScreen() {
  const QSize designed(kClient.width(), kClient.height() + menuBar()->sizeHint().height());
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) {
    setFixedSize(designed);
    return;
  }
  const TWindowFit fit = FitWindow(designed, FrameAround(*this), screen->availableGeometry());
  if (fit.Designed) {
    // A fixed single border: the client area keeps its designed size.
    setFixedSize(designed);
  } else {
    // The designed size would put the menu bar or the grid's foot off the
    // screen: the window takes what the screen has, and the member may
    // size it.
    setMinimumSize(320, 240);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    LayOutCompact();
    resize(fit.Client);
  }
  move(fit.Outer.topLeft());
}

void TF_Main::LayOutCompact() {
  if (headerArea_) return;
  headerArea_ = new QScrollArea(centralWidget());
  headerArea_->setObjectName(QStringLiteral("HeaderArea"));
  headerArea_->setFrameShape(QFrame::NoFrame);
  headerArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  headerArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  headerArea_->setFocusPolicy(Qt::NoFocus);
  Panel1->setFixedSize(kClient.width(), kPanelHeight);
  headerArea_->setWidget(Panel1);
  headerArea_->show();
  List->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A field reached by its label's letter or by a click is brought into
  // view as Tab brings it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (headerArea_ && now && Panel1->isAncestorOf(now)) headerArea_->ensureWidgetVisible(now);
  });
}

void TF_Main::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!headerArea_) return;
  const QSize room = centralWidget()->size();
  const bool sideways = room.width() < kClient.width();
  const int header = kPanelHeight + (sideways ? headerArea_->horizontalScrollBar()->sizeHint().height() : 0);
  headerArea_->setGeometry(0, 0, room.width(), header);
  List->setGeometry(0, header, room.width(), std::max(0, room.height() - header));
}

void TF_Main::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Not while the window is still being made: its parts are not all there.
  if (event->type() == QEvent::PaletteChange && journal_) UseReadableColours();
}

}  // namespace qbx
