// The streamed workbook's last step: the zip archive put together from the
// package's small parts (XlsxPackage.h), the charts, and the sheets'
// compressed data, written in place of the target in one replacement.

#include "workbook/XlsxPackage.h"
#include "workbook/XlsxSheet.h"
#include "workbook/XlsxStream.h"
#include "workbook/ZipWriter.h"

namespace qbx {

void TXlsxStream::Commit() {
  if (committed_) return;
  compressor_->Finish();
  TZipWriter zip(path_);
  const TXlsxManifest manifest = MakeManifest(sheets_, !sharedTexts_.empty());
  zip.AddSmall("[Content_Types].xml", ContentTypesXml(manifest));
  zip.AddSmall("_rels/.rels", RootRelsXml());
  zip.AddSmall("xl/workbook.xml", WorkbookXml(sheets_));
  zip.AddSmall("xl/_rels/workbook.xml.rels", WorkbookRelsXml(manifest));
  zip.AddSmall("xl/styles.xml", StylesXml());
  if (manifest.SharedStrings)
    zip.AddSmall("xl/sharedStrings.xml", SharedStringsXml(sharedUses_, sharedTexts_.size(), sharedXml_));
  AddChartParts(zip, sheets_, manifest);
  std::string buffer;
  for (std::size_t i = 0; i < sheets_.size(); ++i)
    AddSheetPart(zip, *sheets_[i], i, manifest.DrawingOf[i] != 0, buffer, path_);
  zip.Commit();
  committed_ = true;
}

}  // namespace qbx
