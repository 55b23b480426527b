#include "grid/GridModule.h"

#include <QString>

namespace qbx {
namespace {
int g_started = 0;
}  // namespace

TGridModule::TGridModule() { ++g_started; }

TGridModule::~TGridModule() { --g_started; }

bool TGridModule::IsStarted() { return g_started > 0; }

QString TGridModule::ClipboardFormat() { return QStringLiteral("application/x-qbx-tcellgrid-cells"); }

}  // namespace qbx
