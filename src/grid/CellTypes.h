#pragma once
// The grid's enumerations and per-cell records. Enumeration values keep the
// numbers they have in stored settings.

#include <QString>
#include <cstdint>
#include <memory>

#include "platform/Colors.h"

namespace qbx {

class TBaseGrid;

constexpr TColor kColorNotSet = clNone;  // "use the grid's colour"

enum TCellType : std::uint8_t {
  ctBitmap = 0,
  ctIcon,
  ctNone,
  ctImageList,
  ctCheckBox,
  ctDataCheckBox,
  ctRotated,
  ctDataImage,
  ctNode,
  ctRadio,
  ctEmpty,
  ctImages,
  ctPicture,
  ctFilePicture,
  ctValue,
  ctProgress,
  ctComment,
  ctButton,
  ctBitButton
};

enum TCellHAlign : std::uint8_t { haLeft = 0, haRight, haCenter, haBeforeText, haAfterText, haFull };
enum TCellVAlign : std::uint8_t { vaTop = 0, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull };
enum TVAlignment : std::uint8_t { vtaTop = 0, vtaCenter, vtaBottom };
enum TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify, taCenter };

enum TEditorType : std::uint8_t {
  edNormal = 0,
  edSpinEdit,
  edComboEdit,
  edComboList,
  edEditBtn,
  edCheckBox,
  edDateEdit,
  edDateEditUpDown,
  edTimeEdit,
  edButton,
  edDataCheckBox,
  edNumeric,
  edPositiveNumeric,
  edFloat,
  edCapital,
  edMixedCase,
  edPassword,
  edUnitEditBtn,
  edLowerCase,
  edUpperCase,
  edFloatSpinEdit,
  edTimeSpinEdit,
  edDateSpinEdit,
  edNumericEditBtn,
  edFloatEditBtn,
  edCustom,
  edRichEdit
};

// What a cell shows besides its text.
struct TCellGraphic {
  TCellType CellType = ctNone;
  // Pictures and icons are never placed by this program; the slots stay so
  // the record keeps its shape for the cell kinds that use them.
  void* Bitmap = nullptr;
  void* Icon = nullptr;
  TCellVAlign CellVAlign = vaTop;
  TCellHAlign CellHAlign = haLeft;
  std::int32_t CellIndex = 0;
  bool CellTransparent = false;
  bool CellCreated = false;
  bool CellBoolean = false;
  std::int32_t CellAngle = 0;
  double CellValue = 0;
  std::int16_t CellErrFrom = 0;
  std::int16_t CellErrLen = 0;
  QString CellText;
};

// A plain check box as the grid makes it: before the text, transparent.
inline TCellGraphic PlainCheckBox(bool checked, TCellVAlign valign) {
  TCellGraphic graphic;
  graphic.CellType = ctCheckBox;
  graphic.CellBoolean = checked;
  graphic.CellHAlign = haBeforeText;
  graphic.CellVAlign = valign;
  graphic.CellTransparent = true;
  return graphic;
}

// Created for a cell the first time something beyond its text is stored.
struct TCellProperties {
  TCellProperties(TBaseGrid* owner, int col, int row) : OwnerGrid(owner), OwnerCol(col), OwnerRow(row) {}

  TBaseGrid* OwnerGrid;
  std::int32_t OwnerCol;
  std::int32_t OwnerRow;
  void* CellObject = nullptr;
  std::unique_ptr<TCellGraphic> Graphic;
  std::uint8_t BrushStyle = 0;
  TColor BrushColor = kColorNotSet;
  std::int32_t FontSize = 0;
  TColor FontColor = kColorNotSet;
  std::uint8_t FontStyle = 0;
  std::int32_t CellSpanY = -1;
  std::int32_t CellSpanX = -1;
  std::int32_t BorderWidth = 0;
  TColor BorderColor = 0;
  TAlignment Alignment = taLeftJustify;
  TVAlignment VAlignment = vtaTop;
  bool WordWrap = false;
  bool IsBaseCell = true;
  std::int32_t NodeLevel = 0;
  std::uint8_t Editor = 0;
  QString FontName;
  bool ReadOnly = false;
};

}  // namespace qbx
