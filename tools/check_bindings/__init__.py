"""The collector behind check-bindings.py, in the order it works:

    source        reads a file into tokens and slices of tokens (an expression, an argument)
    declarations  finds what the files declare: functions and lambdas, classes and their fields, constants
    values        what an expression can stand for (a text, a number, a brace list, a layout, a callable) and the
                  context an expression is read in
    evaluation    every value an expression can have, and the objects a member function can run for
    variables     what a name holds: a parameter, a local, a data member, a constant
    flow          where a callable goes: the calls of a function, of a parameter or local holding one, of a lambda
    collector     finds the look-up calls and collects what each one gets
    lookups       the names of the program's own look-up functions and of the conversions that keep a text

Every step that meets a form it cannot follow raises Unresolved with the place; the collector turns that into an
error of the run rather than leaving the look-up out."""
