"""What an expression can stand for, and the context it is read in."""


class Str:
    """A text, with the place it is written."""

    def __init__(self, text, where):
        self.text = text
        self.where = where


class Int:
    """A whole number (a loop counter, an argument of .arg())."""

    def __init__(self, number):
        self.number = number


class Empty:
    """Nothing to look up: nullptr, std::nullopt, an object made with new, a field that a brace list leaves out."""


class Brace:
    """A brace list or a record built in place: its item slices, read in the context they are written in, and the
    record's type when it is known (so that a field is found by its place in the struct)."""

    def __init__(self, items, ctx, type_name=None):
        self.items = items
        self.ctx = ctx
        self.type_name = type_name


class Layout:
    """A loaded layout: the names of the layouts it can be."""

    def __init__(self, names):
        self.names = names


class Callable:
    """Something that can be called with a key: a function, a lambda, a parameter holding one, SectionTexts()."""

    def __init__(self, kind, ref, ctx):
        self.kind = kind
        self.ref = ref
        self.ctx = ctx


class Instance:
    """One construction of a class: the arguments its constructor gets, so that the section, layout and keys a
    member function uses come from the same object."""

    def __init__(self, cls, ctor, env):
        self.cls = cls
        self.ctor = ctor
        self.env = env


class Ctx:
    """Where code is read: the function or lambda, the arguments its parameters are bound to when they are known
    (env: name -> (argument slice, caller's context)), the object it runs for, and for a lambda the context it is
    written in."""

    def __init__(self, func, env=None, instance=None, parent=None):
        self.func = func
        self.env = env
        self.instance = instance
        self.parent = parent
