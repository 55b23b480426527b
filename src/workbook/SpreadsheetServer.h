#pragma once
// Our spreadsheet automation server, registered as "excel.application": an
// application object with workbooks of worksheets whose cell values are
// assigned through ranges, saved as a real workbook file. ".xlsx" names get
// Office Open XML, every other name the Excel 97-2003 format.
//
// Members: application WorkBooks, Quit; workbooks Add, Open; workbook
// WorkSheets, Sheets (the collection, or with an index the sheet), SaveAs,
// Save; sheet collections Add, Count; sheet Name, Range; range Value.

#include <QString>
#include <QStringView>

#include "platform/Automation.h"

namespace qbx {

inline const QString kSpreadsheetProgId = QStringLiteral("excel.application");

TAutoRef CreateSpreadsheetServer();

// Registers the server under kSpreadsheetProgId.
void RegisterSpreadsheetServer();

// A cell text becomes a number when it reads fully as a whole or decimal
// number in the C locale ("12", "-3", "0.25") and the number shows as the
// same figures: texts with leading zeros ("007"), a plus sign, an exponent,
// more than 15 significant digits or no digit before the point stay text,
// since turning them into numbers would change what they say.
bool ReadCellNumber(QStringView text, double& number);

}  // namespace qbx
