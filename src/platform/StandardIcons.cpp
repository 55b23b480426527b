#include "platform/StandardIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <functional>
#include <utility>

namespace qbx {
namespace {

// An icon read from its maker when first needed, then kept.
class TDeferredIconEngine final : public QIconEngine {
 public:
  explicit TDeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  // `size` is in device pixels here, as the icon's own engine gets it.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  QString iconName() override { return Icon().name(); }
  // Asked by widgets as they lay themselves out; the style's icons are
  // there, so the answer need not read one.
  bool isNull() override { return made_ && icon_.isNull(); }
  QString key() const override { return QStringLiteral("deferred"); }
  QIconEngine* clone() const override { return new TDeferredIconEngine(*this); }

 private:
  const QIcon& Icon() {
    if (!made_) {
      icon_ = make_();
      made_ = true;
      make_ = nullptr;
    }
    return icon_;
  }

  std::function<QIcon()> make_;
  QIcon icon_;
  bool made_ = false;
};

}  // namespace

QIcon TDeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
    case SP_ToolBarVerticalExtensionButton:
    case SP_LineEditClearButton: break;
    default: return QProxyStyle::standardIcon(icon, option, widget);
  }
  // Of the option these icons depend on the direction only (an arrow points
  // the other way right to left); the widget may be gone by the time the
  // icon is drawn.
  QStyleOption kept;
  if (option) kept = *option;
  const bool hasOption = option != nullptr;
  QPointer<QWidget> owner(const_cast<QWidget*>(widget));
  QPointer<QStyle> base(const_cast<QStyle*>(baseStyle()));
  return QIcon(new TDeferredIconEngine([base, icon, kept, hasOption, owner] {
    return base ? base->standardIcon(icon, hasOption ? &kept : nullptr, owner.data()) : QIcon();
  }));
}

void UseDeferredStandardIcons() {
  static bool done = false;
  if (done) return;
  done = true;
  QApplication::setStyle(new TDeferredIconStyle);
}

}  // namespace qbx
