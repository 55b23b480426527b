#!/usr/bin/env python3
"""Reads a workbook with an independent reader and prints what it holds.

    ReadWorkbook.py cells FILE    -> JSON {"sheets": [{"name", "rows"}]}
    ReadWorkbook.py digest FILE   -> JSON {"sheets": [{"name", "rows", "cols", "sha256"}]}
    ReadWorkbook.py charts FILE   -> JSON {"sheets": [{"name", "charts": [{"type", "direction",
                                      "title", "series": [{"categories", "values"}], "axis": {"min",
                                      "max"}}]}]} (.xlsx only):
                                      the charts each sheet carries and the cells they draw
    ReadWorkbook.py layout FILE   -> JSON {"sheets": [{"name", "frozen", "filter", "widths",
                                      "bold", "formats"}]} (.xlsx only): the frozen cell, the
                                      filtered range, column widths, whether each cell of row 1
                                      is bold, the number format of each cell of row 2, and how
                                      it prints ("print": orientation, fitToWidth, fitToHeight,
                                      fitToPage, titleRows)

.xls files are read with xlrd, with formatting on and every remark it makes
logged; a WARNING fails the read. .xlsx files are read with openpyxl, whose
warnings are errors. A cell is "" when empty, its text, or its number; a date cell is
"date:YYYY-MM-DD" and a time cell "time:HH:MM".
A digest hashes every cell as "s:text" or "n:repr(number)" or "", cells
joined by 0x1F and rows by 0x1E, so large sheets compare without printing.
"""
import datetime
import hashlib
import io
import json
import sys
import warnings


def xls_sheets(path):
    import xlrd
    log = io.StringIO()
    book = xlrd.open_workbook(path, logfile=log, verbosity=1, formatting_info=True)
    remarks = log.getvalue()
    if "WARNING" in remarks:
        sys.exit("xlrd: " + remarks)
    for sheet in book.sheets():
        rows = []
        for r in range(sheet.nrows):
            row = []
            for cell in sheet.row(r):
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    row.append("")
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    row.append(cell.value)
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    row.append(float(cell.value))
                else:
                    sys.exit("xlrd: unexpected cell type %d at %d,%d" % (cell.ctype, r, len(row)))
            rows.append(row)
        yield sheet.name, rows


def xlsx_sheets(path):
    import openpyxl
    warnings.simplefilter("error")
    book = openpyxl.load_workbook(path, read_only=True, data_only=True)
    for sheet in book.worksheets:
        rows = []
        for values in sheet.iter_rows(values_only=True):
            row = []
            for v in values:
                if v is None:
                    row.append("")
                elif isinstance(v, str):
                    row.append(v)
                elif isinstance(v, datetime.datetime) and v.time() == datetime.time(0):
                    row.append("date:" + v.date().isoformat())
                elif isinstance(v, datetime.date) and not isinstance(v, datetime.datetime):
                    row.append("date:" + v.isoformat())
                elif isinstance(v, datetime.time):
                    row.append("time:" + v.strftime("%H:%M"))
                elif isinstance(v, (int, float)) and not isinstance(v, bool):
                    row.append(float(v))
                else:
                    sys.exit("openpyxl: unexpected value %r" % (v,))
            rows.append(row)
        yield sheet.title, rows


def trimmed(rows):
    # Readers differ in how far they pad rows with empty cells; drop
    # trailing empty cells and rows alike.
    for row in rows:
        while row and row[-1] == "":
            row.pop()
    while rows and not rows[-1]:
        rows.pop()
    return rows


def key(v):
    if v == "":
        return ""
    if isinstance(v, str):
        return "s:" + v
    return "n:" + repr(v)


def xlsx_layout(path):
    import openpyxl
    warnings.simplefilter("error")
    book = openpyxl.load_workbook(path)
    out = []
    for sheet in book.worksheets:
        widths = {}
        for letter, dim in sheet.column_dimensions.items():
            if dim.customWidth:
                for col in range(dim.min, dim.max + 1):
                    widths[col] = dim.width
        out.append({
            "name": sheet.title,
            "frozen": sheet.freeze_panes or "",
            "filter": sheet.auto_filter.ref or "",
            "widths": [widths.get(c, 0) for c in range(1, sheet.max_column + 1)],
            "bold": [bool(c.font and c.font.b) for c in sheet[1]] if sheet.max_row >= 1 else [],
            "formats": [c.number_format for c in sheet[2]] if sheet.max_row >= 2 else [],
            "print": {"orientation": sheet.page_setup.orientation or "",
                      "fitToWidth": int(sheet.page_setup.fitToWidth) if sheet.page_setup.fitToWidth is not None else "",
                      "fitToHeight": int(sheet.page_setup.fitToHeight) if sheet.page_setup.fitToHeight is not None else "",
                      "fitToPage": bool(sheet.sheet_properties.pageSetUpPr and sheet.sheet_properties.pageSetUpPr.fitToPage),
                      "titleRows": sheet.print_title_rows or ""},
        })
    return out


def xlsx_charts(path):
    import openpyxl
    warnings.simplefilter("error")
    book = openpyxl.load_workbook(path)
    out = []
    for sheet in book.worksheets:
        charts = []
        for chart in sheet._charts:
            title = ""
            if chart.title and chart.title.tx and chart.title.tx.rich:
                title = "".join(r.t for p in chart.title.tx.rich.p for r in (p.r or []))
            series = []
            for s in chart.series:
                series.append({
                    "categories": s.cat.strRef.f if s.cat and s.cat.strRef else "",
                    "values": s.val.numRef.f if s.val and s.val.numRef else "",
                })
            scaling = chart.y_axis.scaling
            charts.append({"type": chart.tagname, "direction": getattr(chart, "barDir", ""),
                           "title": title, "series": series,
                           "axis": {"min": scaling.min if scaling.min is not None else "",
                                    "max": scaling.max if scaling.max is not None else ""}})
        out.append({"name": sheet.title, "charts": charts})
    return out


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "charts":
        json.dump({"sheets": xlsx_charts(path)}, sys.stdout)
        return
    if mode == "layout":
        json.dump({"sheets": xlsx_layout(path)}, sys.stdout)
        return
    reader = xlsx_sheets if path.lower().endswith(".xlsx") else xls_sheets
    out = []
    for name, rows in reader(path):
        rows = trimmed(rows)
        if mode == "cells":
            out.append({"name": name, "rows": rows})
        else:
            h = hashlib.sha256()
            for row in rows:
                h.update("\x1f".join(key(v) for v in row).encode("utf-8"))
                h.update(b"\x1e")
            out.append({"name": name, "rows": len(rows),
                        "cols": max((len(r) for r in rows), default=0),
                        "sha256": h.hexdigest()})
    json.dump({"sheets": out}, sys.stdout)


if __name__ == "__main__":
    main()
