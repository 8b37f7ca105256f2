#!/usr/bin/python3
"""What the package tests read and do in the settings programs of the screen-saver daemons, through
their accessibility tree, as a user reads and clicks: the names in a program's list, a name of it
chosen, a spin button set.

  accessible.py PROGRAM list              the names of the cells of PROGRAM's first list
  accessible.py PROGRAM choose NAME       selects the cell NAME there, and prints it
  accessible.py PROGRAM set-spin NAME N   sets the first spin button of that accessible name
                                          (empty for one without) to N, and prints N

It prints nothing when PROGRAM, its list or what is asked for is not there (yet): the tests ask
again until it is.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def nodes(node, depth=0):
    """The node and everything below it, depth first; a tree deeper than a dialog's is cut."""
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from nodes(node.get_child_at_index(i), depth + 1)


def program(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(i)
        if application is not None and application.get_name() == name:
            return application
    return None


def first_list(application):
    for node in nodes(application):
        if node.get_role() in (Atspi.Role.TREE_TABLE, Atspi.Role.TABLE):
            return node
    return None


def cells(table):
    """The cells of the list with their places, leaving out its column headers."""
    for j in range(table.get_child_count()):
        cell = table.get_child_at_index(j)
        if cell.get_role() == Atspi.Role.TABLE_CELL:
            yield j, cell.get_name()


def main(arguments):
    if len(arguments) < 2:
        sys.exit(__doc__)
    application = program(arguments[0])
    if application is None:
        return
    what = arguments[1:]
    if what[0] in ("list", "choose"):
        table = first_list(application)
        if table is None:
            return
        for place, name in cells(table):
            if what == ["list"]:
                print(name)
            elif what == ["choose", name] and table.get_selection_iface().select_child(place):
                print(name)
    elif what[0] == "set-spin" and len(what) == 3:
        for node in nodes(application):
            if node.get_role() == Atspi.Role.SPIN_BUTTON and node.get_name() == what[1]:
                if node.get_value_iface().set_current_value(float(what[2])):
                    print(what[2])
                return
    else:
        sys.exit(__doc__)


main(sys.argv[1:])
