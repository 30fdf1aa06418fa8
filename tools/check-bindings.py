#!/usr/bin/env python3
"""Collects, from the program's own sources, what every language library and language file must carry.

    check-bindings.py SRC_DIR

prints one line per binding, tab-separated:

    text    SECTION    KEY                  WHERE     a text looked up with Text(), SectionTexts() or a helper
    layout  LAYOUT                          WHERE     a layout loaded with LoadLayout(), LoadLayoutInto() or
                                                      LoadDialogLayout()
    widget  LAYOUT     OBJECT_NAME  CLASS   WHERE     a widget bound with RequireChild<CLASS>() in a loaded layout

The collector follows the ways the program hands sections and keys around: literal arguments, small helpers that
call Text() with their key parameter (ListText(u"number"), a member T(u"key") whose section the constructor of each
derived dialog chooses), SectionTexts() and such helpers passed on as section lookups to functions that call them,
lambdas that call Text(), key tables and key records (arrays and brace lists of u"..." keys, fields of a struct of
keys), keys returned by functions, records that carry a section and a key together (kept together: each record is
followed on its own, and a choice on whether its section is empty is worked out), and widget names formatted with the
counter of a loop. Both sides of any other choice count. A look-up it cannot follow is reported with its place and
makes the exit status 1: new code must stay collectable, or the check would silently lose the keys it uses.

The collector lives in tools/check_bindings/ (its __init__.py lists the steps); the function names it knows are in
tools/check_bindings/lookups.py. The language and layout tests (tests/app) run this script on src/ and check what it
prints against the language files and libraries.
"""

import sys

# Nothing written beside the sources.
sys.dont_write_bytecode = True

from check_bindings.collector import Collector  # noqa: E402
from check_bindings.declarations import Program  # noqa: E402
from check_bindings.source import Unresolved  # noqa: E402


def Main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    try:
        program = Program(argv[1])
        collector = Collector(program)
        collector.Run()
    except Unresolved as error:
        sys.stderr.write("%s\n" % error)
        return 1
    for section, key, where in sorted(collector.texts):
        print("text\t%s\t%s\t%s" % (section, key, where))
    for layout, where in sorted(collector.layouts):
        print("layout\t%s\t%s" % (layout, where))
    for layout, name, cls, where in sorted(collector.widgets):
        print("widget\t%s\t%s\t%s\t%s" % (layout, name, cls, where))
    for error in collector.errors:
        sys.stderr.write("%s\n" % error)
    return 1 if collector.errors else 0


if __name__ == "__main__":
    sys.exit(Main(sys.argv))
