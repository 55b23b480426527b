#include "grid/CellStore.h"

#include <algorithm>
#include <utility>

namespace qbx {
namespace {
const QString kEmpty;
}

const TCell* TCellStore::Find(int col, int row) const {
  if (row < 0 || col < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  const auto& cells = rows_[row];
  if (col >= static_cast<int>(cells.size())) return nullptr;
  return &cells[col];
}

const QString& TCellStore::Text(int col, int row) const {
  const TCell* cell = Find(col, row);
  return cell ? cell->Text : kEmpty;
}

TCell& TCellStore::At(int col, int row) {
  if (row >= static_cast<int>(rows_.size())) rows_.resize(row + 1);
  auto& cells = rows_[row];
  if (col >= static_cast<int>(cells.size())) cells.resize(col + 1);
  return cells[col];
}

void TCellStore::ReserveRows(int rows) {
  if (rows > static_cast<int>(rows_.capacity())) rows_.reserve(rows);
}

void TCellStore::SetText(int col, int row, QString text) {
  if (col < 0 || row < 0) return;
  if (text.isEmpty() && !Find(col, row)) return;  // nothing stored, nothing to clear
  At(col, row).Text = std::move(text);
}

TCellProperties* TCellStore::Properties(int col, int row) const {
  const TCell* cell = Find(col, row);
  return cell ? cell->Properties.get() : nullptr;
}

TCellProperties& TCellStore::EnsureProperties(TBaseGrid* owner, int col, int row) {
  TCell& cell = At(col, row);
  if (!cell.Properties) cell.Properties = std::make_unique<TCellProperties>(owner, col, row);
  return *cell.Properties;
}

void TCellStore::ClearRange(int col1, int row1, int col2, int row2) {
  const int lastRow = std::min(row2, static_cast<int>(rows_.size()) - 1);
  for (int r = std::max(row1, 0); r <= lastRow; ++r) {
    auto& cells = rows_[r];
    const int lastCol = std::min(col2, static_cast<int>(cells.size()) - 1);
    for (int c = std::max(col1, 0); c <= lastCol; ++c) {
      cells[c].Properties.reset();
      if (!cells[c].Text.isEmpty()) cells[c].Text.clear();
    }
  }
}

void TCellStore::RemoveColumns(int col, int count) {
  if (col < 0 || count <= 0) return;
  for (auto& cells : rows_) {
    if (col >= static_cast<int>(cells.size())) continue;
    const int end = std::min(col + count, static_cast<int>(cells.size()));
    cells.erase(cells.begin() + col, cells.begin() + end);
  }
}

void TCellStore::SwapRows(int row1, int row2) {
  const int needed = std::max(row1, row2) + 1;
  if (needed > static_cast<int>(rows_.size())) rows_.resize(needed);
  std::swap(rows_[row1], rows_[row2]);
}

void TCellStore::SwapCells(int col, int row1, int row2) {
  if (col < 0 || row1 < 0 || row2 < 0 || row1 == row2) return;
  // Neither cell stored: nothing to exchange, and nothing worth growing for.
  if (!Find(col, row1) && !Find(col, row2)) return;
  std::swap(At(col, row1), At(col, row2));
}

std::vector<TCell> TCellStore::TakeRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  return std::exchange(rows_[row], {});
}

void TCellStore::PutRow(int row, std::vector<TCell> cells) {
  if (row < 0) return;
  if (row >= static_cast<int>(rows_.size())) {
    if (cells.empty()) return;
    rows_.resize(row + 1);
  }
  rows_[row] = std::move(cells);
}

void TCellStore::ShareRow(int from, int to) {
  DetachRow(to);
  if (from < 0 || to < 0 || from >= static_cast<int>(rows_.size())) return;
  if (to >= static_cast<int>(rows_.size())) rows_.resize(to + 1);
  const auto& source = rows_[from];
  auto& target = rows_[to];
  // Grow first: once a record is shared, nothing here may throw.
  if (target.size() < source.size()) target.resize(source.size());
  for (std::size_t c = 0; c < source.size(); ++c) {
    target[c].Text = source[c].Text;
    target[c].Properties.reset(source[c].Properties.get());
  }
}

void TCellStore::DetachRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  for (TCell& cell : rows_[row]) {
    (void)cell.Properties.release();
    cell.Text.clear();
  }
}

void TCellStore::PermuteRows(int first, const std::vector<int>& order) {
  if (order.empty()) return;
  const int needed = first + static_cast<int>(order.size());
  if (needed > static_cast<int>(rows_.size())) rows_.resize(needed);
  std::vector<std::vector<TCell>> moved;
  moved.reserve(order.size());
  for (int from : order) moved.push_back(std::move(rows_[from]));
  for (std::size_t i = 0; i < moved.size(); ++i) rows_[first + i] = std::move(moved[i]);
}

}  // namespace qbx
