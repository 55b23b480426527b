"""Reads the running program as a screen reader does, through AT-SPI.

    ReadAccessibleTree.py read      finds the species grid and prints the
                                    Hadeda Ibis row, cell by cell, and the
                                    seen box's state; types the area into
                                    the area field's text
    ReadAccessibleTree.py tick      ticks the Hadeda Ibis seen box through
                                    its action and prints its state after

Exits 1 with a line saying what was not found.
"""
import sys
import time

import pyatspi

SPECIES = "Hadeda Ibis"


def fail(what):
    print("NOT FOUND: " + what)
    sys.exit(1)


def program():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "QBX birdlists":
                return app
        time.sleep(0.1)
    fail("the program on the accessibility bus")


def find(root, predicate, depth=0):
    if root is None or depth > 12:
        return None
    if predicate(root):
        return root
    for child in root:
        found = find(child, predicate, depth + 1)
        if found is not None:
            return found
    return None


def grid(app):
    table = find(app, lambda o: o.getRole() == pyatspi.ROLE_TABLE)
    if table is None:
        fail("a table in the window")
    return table, table.queryTable()


def species_row(table):
    for row in range(table.nRows):
        if table.getAccessibleAt(row, 0).name == SPECIES:
            return row
    fail("a row of " + SPECIES)


def seen_box(table, row):
    for col in range(table.nColumns):
        header = table.getColumnHeader(col)
        if header is not None and header.name == "seen":
            return table.getAccessibleAt(row, col)
    fail("a column headed seen")


def ticked(cell):
    return cell.getState().contains(pyatspi.STATE_CHECKED)


def main():
    app = program()
    table_object, table = grid(app)
    row = species_row(table)
    cell = seen_box(table, row)
    if sys.argv[1] == "read":
        print("table: " + table_object.name)
        print("row: " + " | ".join(table.getAccessibleAt(row, c).name for c in range(table.nColumns)))
        print("ticked: " + str(ticked(cell)))
        print("states: " + ", ".join(pyatspi.stateToString(s) for s in cell.getState().getStates()))
        area = find(app, lambda o: o.getRole() == pyatspi.ROLE_COMBO_BOX)
        text = find(area, lambda o: o.getRole() == pyatspi.ROLE_TEXT)
        if text is None:
            fail("the area field's text")
        text.queryEditableText().setTextContents("Dam walk")
    else:
        action = cell.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Toggle" not in names:
            fail("a Toggle action on the seen box (only " + ", ".join(names) + ")")
        action.doAction(names.index("Toggle"))
        for _ in range(50):
            if ticked(cell):
                break
            time.sleep(0.1)
        print("name: " + cell.name)
        print("ticked: " + str(ticked(cell)))


main()
