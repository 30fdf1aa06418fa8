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
"""

import bisect
import os
import re
import sys

LAYOUT_LOADERS = {"LoadLayoutInto", "LoadDialogLayout", "LoadLayout"}
# Functions that define the look-ups themselves; the calls inside them only pass on what their callers give.
PRIMITIVES = {"Text", "SectionTexts", "GetIniText", "RequireChild"} | LAYOUT_LOADERS
# The calls the collector reports.
SITES = {"Text", "SectionTexts", "RequireChild"} | LAYOUT_LOADERS
# Conversions that carry a text through unchanged (as far as its key or name goes).
CONVERSIONS = {"QString", "QStringView", "QStringLiteral", "QLatin1String", "QLatin1StringView", "QString::fromUtf8",
    "QString::fromLatin1", "QString::fromUtf16", "QString::fromStdString", "std::string", "std::string_view",
    "QByteArray"}
IDENTITY_METHODS = {"toString", "trimmed", "toLower", "data", "toStdString", "c_str", "toUtf8", "toLatin1"}
KEYWORDS = {"return", "case", "else", "throw", "new", "delete", "sizeof", "co_return", "if", "for", "while", "switch",
    "do", "goto", "typename", "template", "using", "namespace"}


class Unresolved(Exception):
    """A look-up the collector cannot follow; the message names the place."""


# ---------------------------------------------------------------------------------------------------------------
# Tokens

TOKEN_RE = re.compile(
    r"""
    (?P<ws>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s"]*)\((?P<rawbody>.*?)\)(?P=delim)")
  | (?P<str>(?:u8|u|U|L)?"(?P<body>(?:\\.|[^"\\\n])*)"(?P<suffix>[A-Za-z_]\w*)?)
  | (?P<chr>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])*')
  | (?P<num>\.?\d(?:[\w.]|'(?=\w))*)
  | (?P<id>[A-Za-z_]\w*)
  | (?P<op>::|->|\+\+|--|&&|\|\||==|!=|<=|>=|[-+*/%&|^!~<>=]=?|[()\[\]{};,.?:\#])
""",
    re.S | re.X,
)

ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0"}


class Tok:
    __slots__ = ("kind", "text", "value", "line")

    def __init__(self, kind, text, value, line):
        self.kind = kind
        self.text = text
        self.value = value
        self.line = line

    def __repr__(self):
        return self.text


def BlankPreprocessorLines(text):
    lines = text.split("\n")
    index = 0
    while index < len(lines):
        if lines[index].lstrip().startswith("#"):
            while lines[index].endswith("\\") and index + 1 < len(lines):
                lines[index] = ""
                index += 1
            lines[index] = ""
        index += 1
    return "\n".join(lines)


def Tokenise(text, rel):
    text = BlankPreprocessorLines(text)
    newlines = [i for i, c in enumerate(text) if c == "\n"]
    tokens = []
    pos = 0
    while pos < len(text):
        match = TOKEN_RE.match(text, pos)
        if match is None:
            raise Unresolved("%s:%d: cannot read the source here" % (rel, bisect.bisect(newlines, pos) + 1))
        kind = match.lastgroup
        line = bisect.bisect(newlines, pos) + 1
        pos = match.end()
        if kind in ("ws", "comment"):
            continue
        if kind == "raw":
            tokens.append(Tok("str", match.group(0), match.group("rawbody"), line))
        elif kind == "str":
            body = re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), match.group("body"))
            tokens.append(Tok("str", match.group(0), body, line))
        else:
            tokens.append(Tok(kind, match.group(0), match.group(0), line))
    return tokens


class SourceFile:
    def __init__(self, path, rel):
        self.path = path
        self.rel = rel
        with open(path, encoding="utf-8") as stream:
            self.tokens = Tokenise(stream.read(), rel)
        self.match = {}
        self.enclosing = [-1] * len(self.tokens)
        stack = []
        pairs = {")": "(", "]": "[", "}": "{"}
        for index, tok in enumerate(self.tokens):
            self.enclosing[index] = stack[-1] if stack else -1
            if tok.kind != "op":
                continue
            if tok.text in "([{":
                stack.append(index)
            elif tok.text in ")]}":
                if not stack or self.tokens[stack[-1]].text != pairs[tok.text]:
                    raise Unresolved("%s:%d: unbalanced '%s'" % (rel, tok.line, tok.text))
                opening = stack.pop()
                self.match[opening] = index
                self.match[index] = opening
                self.enclosing[index] = stack[-1] if stack else -1
        if stack:
            raise Unresolved("%s:%d: unclosed '%s'" % (rel, self.tokens[stack[-1]].line, self.tokens[stack[-1]].text))

    def T(self, index):
        return self.tokens[index].text if 0 <= index < len(self.tokens) else ""

    def Where(self, index):
        return "%s:%d" % (self.rel, self.tokens[min(index, len(self.tokens) - 1)].line)


def SameUnit(first, second):
    """Whether two files are one translation unit's header and source (or the same file)."""
    return first.rel.rsplit(".", 1)[0] == second.rel.rsplit(".", 1)[0]


class Slice:
    """A run of tokens [start, end) of one file: an expression, an argument, a statement."""

    __slots__ = ("file", "start", "end")

    def __init__(self, file, start, end):
        self.file = file
        self.start = start
        self.end = end

    def Text(self):
        return " ".join(self.file.T(i) for i in range(self.start, self.end))

    def Where(self):
        return self.file.Where(self.start)


def SplitTopLevel(file, start, end, separator=","):
    """The parts of [start, end) between separators outside brackets."""
    parts = []
    begin = start
    index = start
    while index < end:
        text = file.T(index)
        if text in ("(", "[", "{") and file.tokens[index].kind == "op":
            index = file.match[index] + 1
            continue
        if text == separator and file.tokens[index].kind == "op":
            parts.append(Slice(file, begin, index))
            begin = index + 1
        index += 1
    if begin < end or parts:
        parts.append(Slice(file, begin, end))
    return parts


def Arguments(file, open_paren):
    return [part for part in SplitTopLevel(file, open_paren + 1, file.match[open_paren]) if part.end > part.start]


# ---------------------------------------------------------------------------------------------------------------
# Declarations


class Param:
    def __init__(self, name, type_slice, has_default):
        self.name = name
        self.type = type_slice
        self.has_default = has_default


def ParseParams(file, open_paren):
    params = []
    for part in Arguments(file, open_paren):
        stop = part.end
        for index in range(part.start, part.end):
            if file.T(index) == "=" and file.tokens[index].kind == "op":
                stop = index
                break
        name = None
        for index in range(stop - 1, part.start - 1, -1):
            if file.tokens[index].kind == "id" and file.T(index) not in ("const", "volatile"):
                name = file.T(index)
                break
        # A parameter without a name ("int") has only its type.
        if stop - part.start < 2:
            name = None
        params.append(Param(name, Slice(file, part.start, stop), stop < part.end))
    if len(params) == 1 and params[0].type.Text() == "void":
        return []
    return params


class Function:
    """A function, method or constructor definition, or a lambda."""

    def __init__(self, file, name, cls, params, ranges, anon, init_entries, header_start, lambda_of=None):
        self.file = file
        self.name = name
        self.cls = cls
        self.params = params
        self.ranges = ranges  # token ranges the code runs: the initialiser list and the body
        self.anon = anon
        self.init_entries = init_entries  # [(member or base name, Slice of its arguments, opening index)]
        self.header_start = header_start
        self.lambda_of = lambda_of  # the function a lambda is written in
        self.lambdas = []
        # Of a lambda: its capture list and the tokens the whole lambda expression spans.
        self.capture = None
        self.start = None
        self.end = None

    @property
    def is_ctor(self):
        return self.cls is not None and self.name == self.cls

    def Accepts(self, count):
        return sum(1 for p in self.params if not p.has_default) <= count <= len(self.params)

    def Contains(self, index):
        return any(start <= index < end for start, end in self.ranges)

    def Where(self):
        return self.file.Where(self.header_start)

    def __repr__(self):
        return "%s%s" % (self.cls + "::" if self.cls else "", self.name)


class ClassInfo:
    def __init__(self, name):
        self.name = name
        self.bases = []
        self.fields = []


class Constant:
    def __init__(self, name, init, anon, cls, type_slice):
        self.name = name
        self.init = init
        self.anon = anon
        self.cls = cls
        self.type = type_slice


class Program:
    def __init__(self, src_dir):
        self.src_dir = src_dir
        self.files = []
        self.functions = []
        self.classes = {}
        self.constants = []
        for root, dirs, names in os.walk(src_dir):
            dirs.sort()
            for name in sorted(names):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(root, name)
                    rel = os.path.relpath(path, os.path.dirname(os.path.abspath(src_dir)))
                    file = SourceFile(path, rel)
                    self.files.append(file)
                    self.ScanScope(file, 0, len(file.tokens), None, False)
        for function in list(self.functions):
            self.FindLambdas(function)

    # -- declaration scanning -------------------------------------------------------------------------------------

    def ScanScope(self, file, start, end, cls, anon):
        stmt = start
        index = start
        while index < end:
            tok = file.tokens[index]
            text = tok.text
            if tok.kind == "op" and text == ";":
                self.EndStatement(file, stmt, index, cls, anon)
                index += 1
                stmt = index
                continue
            if tok.kind == "id" and text in ("public", "private", "protected", "Q_SIGNALS", "Q_SLOTS", "signals"):
                probe = index + 1
                while probe < end and file.T(probe) in ("Q_SLOTS", "slots"):
                    probe += 1
                if file.T(probe) == ":":
                    index = probe + 1
                    stmt = index
                    continue
            if tok.kind == "id" and re.fullmatch(r"Q_[A-Z_]+", text) and index == stmt:
                index = file.match[index + 1] + 1 if file.T(index + 1) == "(" else index + 1
                stmt = index
                continue
            if tok.kind == "op" and text in ("(", "["):
                index = file.match[index] + 1
                continue
            if tok.kind == "op" and text == "{":
                index, stmt = self.OpenBrace(file, stmt, index, cls, anon)
                continue
            index += 1

    def OpenBrace(self, file, stmt, brace, cls, anon):
        """Handles a '{' met in a declaration scope; returns where scanning goes on and the statement start."""
        words = [file.T(i) for i in range(stmt, brace)]
        close = file.match[brace]
        top = self.TopLevel(file, stmt, brace)
        if "namespace" in words:
            names = [file.T(i) for i in top if file.tokens[i].kind == "id" and file.T(i) != "namespace"]
            self.ScanScope(file, brace + 1, close, cls, anon or not names)
            return close + 1, close + 1
        if words[:1] == ["extern"]:
            self.ScanScope(file, brace + 1, close, cls, anon)
            return close + 1, close + 1
        has_assign = any(file.T(i) == "=" for i in top)
        first_paren = next((i for i in top if file.T(i) == "("), None)
        for keyword in ("class", "struct", "union"):
            if keyword not in words or has_assign:
                continue
            if first_paren is None or words.index(keyword) < first_paren - stmt:
                position = stmt + words.index(keyword)
                name = self.ClassName(file, position + 1, brace)
                info = self.classes.setdefault(name, ClassInfo(name))
                info.bases = self.BaseNames(file, position + 1, brace)
                self.ScanScope(file, brace + 1, close, name, anon)
                return close + 1, stmt
        if "enum" in words or has_assign or first_paren is None:
            # An enumeration or a braced initialiser: part of a statement that ends at its ';'.
            return close + 1, stmt
        return self.FunctionDefinition(file, stmt, first_paren, cls, anon)

    @staticmethod
    def TopLevel(file, start, end):
        indices = []
        index = start
        while index < end:
            indices.append(index)
            if file.T(index) in ("(", "[", "{") and file.tokens[index].kind == "op":
                index = file.match[index] + 1
                continue
            index += 1
        return indices

    @staticmethod
    def ClassName(file, start, end):
        name = None
        index = start
        while index < end and file.T(index) != ":":
            if file.tokens[index].kind == "id" and file.T(index) not in ("final", "alignas"):
                name = file.T(index)
            if file.T(index) in ("(", "["):
                index = file.match[index]
            index += 1
        return name or "<anonymous>"

    @staticmethod
    def BaseNames(file, start, end):
        bases = []
        colon = next((i for i in range(start, end) if file.T(i) == ":"), None)
        if colon is None:
            return bases
        for part in SplitTopLevel(file, colon + 1, end):
            ids = [file.T(i) for i in range(part.start, part.end) if file.tokens[i].kind == "id"]
            ids = [word for word in ids if word not in ("public", "protected", "private", "virtual")]
            if ids:
                bases.append(ids[-1])
        return bases

    def FunctionDefinition(self, file, stmt, paren, cls, anon):
        name_index = paren - 1
        while file.T(name_index) == ">" and name_index > stmt:
            # A template argument list right before the parameters (a specialisation): skip back over it.
            depth = 0
            while name_index > stmt:
                depth += {">": 1, "<": -1}.get(file.T(name_index), 0)
                name_index -= 1
                if depth == 0:
                    break
        name = file.T(name_index)
        owner = cls
        if file.T(name_index - 1) == "~":
            name = "~" + name
            name_index -= 1
        if file.T(name_index - 1) == "::":
            owner = file.T(name_index - 2)
        params = ParseParams(file, paren)
        index = file.match[paren] + 1
        init_entries = []
        init_start = None
        # Qualifiers and a trailing return type, up to the initialiser list or the body.
        while file.T(index) not in ("{", ":"):
            index = file.match[index] + 1 if file.T(index) in ("(", "[") else index + 1
        if file.T(index) == ":":
            init_start = index + 1
            index += 1
            while True:
                entry_start = index
                while file.T(index) not in ("(", "{"):
                    index += 1
                target = file.T(index - 1)
                if file.T(index - 1) == ">":
                    target = next(file.T(i) for i in range(entry_start, index) if file.tokens[i].kind == "id")
                init_entries.append((target, Slice(file, index + 1, file.match[index]), index))
                index = file.match[index] + 1
                if file.T(index) == ",":
                    index += 1
                    continue
                break
        body = index
        if file.T(body) != "{":
            raise Unresolved("%s: cannot find the body of %s" % (file.Where(stmt), name))
        close = file.match[body]
        ranges = []
        if init_start is not None:
            ranges.append((init_start, body))
        ranges.append((body + 1, close))
        function = Function(file, name, owner, params, ranges, anon, init_entries, stmt)
        self.functions.append(function)
        return close + 1, close + 1

    def EndStatement(self, file, stmt, end, cls, anon):
        """A declaration that ends at ';': a field of a class, or a constant."""
        if stmt >= end:
            return
        words = [file.T(i) for i in range(stmt, end)]
        if words[0] in ("using", "typedef", "friend", "template") or "(" in words[:1]:
            return
        top = self.TopLevel(file, stmt, end)
        init = None
        stop = end
        for i in top:
            if file.T(i) == "=" or (file.T(i) == "{" and file.tokens[i].kind == "op"):
                stop = i
                init = Slice(file, i + 1, end) if file.T(i) == "=" else Slice(file, i, file.match[i] + 1)
                break
            if file.T(i) == "(":
                return  # a function declaration or a constructor-style initialisation we have no use for
        if file.T(stop - 1) == "]":
            stop = file.match[stop - 1]
        name_index = stop - 1
        if name_index < stmt or file.tokens[name_index].kind != "id":
            return
        name = file.T(name_index)
        type_slice = Slice(file, stmt, name_index)
        if cls is not None and "static" not in words:
            self.classes.setdefault(cls, ClassInfo(cls)).fields.append(name)
        elif init is not None:
            self.constants.append(Constant(name, init, anon, cls, type_slice))

    # -- lambdas --------------------------------------------------------------------------------------------------

    def FindLambdas(self, function):
        file = function.file
        for start, end in function.ranges:
            for index in range(start, end):
                if file.T(index) != "[" or file.tokens[index].kind != "op":
                    continue
                before = file.T(index - 1)
                if file.tokens[index - 1].kind in ("id", "num", "str") and before not in KEYWORDS:
                    continue
                if before in (")", "]"):
                    continue
                after = file.match[index] + 1
                params = []
                params_start = None
                if file.T(after) == "(":
                    params = ParseParams(file, after)
                    params_start = after
                    after = file.match[after] + 1
                while file.T(after) in ("mutable", "constexpr", "noexcept"):
                    after += 1
                if file.T(after) == "->":
                    while file.T(after) != "{":
                        after += 1
                if file.T(after) != "{":
                    continue
                body_start = params_start if params_start is not None else after
                lam = Function(
                    file,
                    "<lambda>",
                    function.cls,
                    params,
                    [(body_start, file.match[after])],
                    function.anon,
                    [],
                    index,
                    lambda_of=function,
                )
                lam.capture = Slice(file, index + 1, file.match[index])
                lam.start = index
                lam.end = file.match[after] + 1
                function.lambdas.append(lam)

    def InnermostLambda(self, function, index):
        best = None
        for lam in function.lambdas:
            if lam.Contains(index) and (best is None or lam.ranges[0][0] > best.ranges[0][0]):
                best = lam
        return best

    # -- look-ups -------------------------------------------------------------------------------------------------

    def FunctionsNamed(self, name, file, count=None):
        """Functions of that name that code in file can call (with count arguments, when given)."""
        found = []
        for function in self.functions:
            if function.name != name:
                continue
            if function.anon and not SameUnit(function.file, file):
                continue
            if count is not None and not function.Accepts(count):
                continue
            found.append(function)
        return found

    def BasesOf(self, cls):
        info = self.classes.get(cls)
        return info.bases if info else []

    def DerivesFrom(self, cls, base):
        if cls == base:
            return True
        return any(self.DerivesFrom(b, base) for b in self.BasesOf(cls))

    def FieldIndex(self, field, type_name):
        if type_name and type_name in self.classes and field in self.classes[type_name].fields:
            return self.classes[type_name].fields.index(field)
        owners = [info for info in self.classes.values() if field in info.fields]
        if len(owners) != 1:
            raise Unresolved("field %s belongs to %d structs" % (field, len(owners)))
        return owners[0].fields.index(field)

    def ConstantsNamed(self, name, file, cls=None):
        local = [c for c in self.constants if c.name == name and SameUnit(c.init.file, file)]
        if local:
            return local
        return [c for c in self.constants if c.name == name and not c.anon and (cls is None or c.cls in (None, cls))]


# ---------------------------------------------------------------------------------------------------------------
# Values


class Str:
    def __init__(self, text, where):
        self.text = text
        self.where = where


class Int:
    def __init__(self, number):
        self.number = number


class Empty:
    pass


class Brace:
    def __init__(self, items, ctx, type_name=None):
        self.items = items
        self.ctx = ctx
        self.type_name = type_name


class Layout:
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
    def __init__(self, func, env=None, instance=None, parent=None):
        self.func = func
        self.env = env
        self.instance = instance
        self.parent = parent


class Collector:
    def __init__(self, program):
        self.program = program
        self.active = set()
        self.errors = []
        self.texts = set()
        self.widgets = set()
        self.layouts = set()
        # Locals fixed to one of their values while a look-up is collected: (file, index, part) -> value.
        self.pins = {}

    # -- contexts -------------------------------------------------------------------------------------------------

    def CtxFor(self, function, index, instance=None):
        """The context of code at index in function, inside the lambdas around it. A constructor that is the one
        the instance ran reads its parameters from the instance."""
        env = instance.env if instance is not None and function is instance.ctor else None
        ctx = Ctx(function, env, instance)
        around = [lam for lam in function.lambdas if lam.Contains(index)]
        for lam in sorted(around, key=lambda lam: lam.ranges[0][0]):
            ctx = Ctx(lam, None, instance, ctx)
        return ctx

    def Instances(self, cls):
        key = ("instances", cls)
        if key in self.active:
            raise Unresolved("the constructions of %s depend on themselves" % cls)
        self.active.add(key)
        try:
            found = []
            ctors = [f for f in self.program.functions if f.cls == cls and f.is_ctor and not f.lambda_of]
            for caller, args, index in self.Constructions(cls):
                for ctor in ctors:
                    if ctor.Accepts(len(args)):
                        env = {p.name: (a, self.CtxFor(caller, index)) for p, a in zip(ctor.params, args)}
                        found.append(Instance(cls, ctor, env))
            return found
        finally:
            self.active.discard(key)

    def Constructions(self, cls):
        """Where objects of cls are made: base initialisers of derived constructors, declarations with arguments,
        new, make_unique and temporaries. Yields (function, argument slices, index)."""
        for function in self.program.functions:
            if function.lambda_of:
                continue
            for name, args, opening in function.init_entries:
                if name == cls and function.is_ctor and function.cls != cls:
                    yield function, Arguments(function.file, opening), opening
            file = function.file
            for start, end in function.ranges:
                for index in range(start, end):
                    if file.T(index) != cls or file.tokens[index].kind != "id" or file.T(index - 1) in (".", "->"):
                        continue
                    after = index + 1
                    if file.T(after) == ">" and file.T(index - 2) in ("make_unique", "make_shared"):
                        after += 1
                    elif file.tokens[after].kind == "id" and file.T(after + 1) in ("(", "{"):
                        after += 1  # a declaration: Class name(args)
                    if file.T(after) in ("(", "{") and file.tokens[after].kind == "op":
                        own_ctor = function.cls == cls and function.is_ctor
                        if file.T(index - 1) == "::" or (file.T(after) == "(" and own_ctor):
                            continue
                        yield function, Arguments(file, after), index

    def SiteContexts(self, function, index):
        owner = function.lambda_of or function
        if owner.cls is not None and owner.cls in self.program.classes:
            instances = self.Instances(owner.cls)
            if instances:
                return [self.CtxFor(owner, index, instance) for instance in instances]
        return [self.CtxFor(owner, index)]

    # -- evaluation -----------------------------------------------------------------------------------------------

    def Values(self, expr, ctx):
        key = (expr.file.rel, expr.start, expr.end, id(ctx))
        if key in self.active:
            raise Unresolved("%s: '%s' depends on itself" % (expr.Where(), expr.Text()))
        self.active.add(key)
        try:
            return self.Evaluate(expr, ctx)
        finally:
            self.active.discard(key)

    def Strings(self, expr, ctx, what):
        texts = []
        for value in self.Values(expr, ctx):
            if isinstance(value, Str):
                texts.append(value)
            elif isinstance(value, Empty):
                continue
            else:
                raise Unresolved("%s: %s '%s' is no text" % (expr.Where(), what, expr.Text()))
        return texts

    def Evaluate(self, expr, ctx):
        file, start, end = expr.file, expr.start, expr.end
        if start >= end:
            return [Empty()]
        # Outer parentheses.
        if file.T(start) == "(" and file.match[start] == end - 1:
            return self.Values(Slice(file, start + 1, end - 1), ctx)
        top = self.program.TopLevel(file, start, end)
        question = next((i for i in top if file.T(i) == "?"), None)
        if question is not None:
            colon = self.MatchingColon(file, top, question)
            condition = self.Condition(Slice(file, start, question), ctx)
            chosen = []
            if condition is not False:
                chosen += self.Values(Slice(file, question + 1, colon), ctx)
            if condition is not True:
                chosen += self.Values(Slice(file, colon + 1, end), ctx)
            return chosen
        if file.T(start) in ("*", "&") and file.tokens[start].kind == "op":
            return self.Values(Slice(file, start + 1, end), ctx)
        if file.T(start) == "new":
            return [Empty()]
        return self.Postfix(file, start, end, ctx)

    def Condition(self, expr, ctx):
        """Whether a condition holds, when it tests a text that is known (x.isEmpty(), !x.empty()); None when that
        is not known, and both sides of the choice count."""
        file, start, end = expr.file, expr.start, expr.end
        if file.T(start) == "!":
            inner = self.Condition(Slice(file, start + 1, end), ctx)
            return None if inner is None else not inner
        if file.T(start) == "(" and file.match[start] == end - 1:
            return self.Condition(Slice(file, start + 1, end - 1), ctx)
        tail = [file.T(i) for i in range(end - 3, end)]
        if end - start < 4 or tail not in (["isEmpty", "(", ")"], ["empty", "(", ")"]):
            return None
        if file.T(end - 4) not in (".", "->"):
            return None
        try:
            values = self.Values(Slice(file, start, end - 4), ctx)
        except Unresolved:
            return None
        if not all(isinstance(v, (Str, Empty)) for v in values):
            return None
        emptiness = {isinstance(v, Empty) or v.text == "" for v in values}
        return emptiness.pop() if len(emptiness) == 1 else None

    @staticmethod
    def MatchingColon(file, top, question):
        depth = 0
        for i in top:
            if i <= question:
                continue
            if file.T(i) == "?":
                depth += 1
            elif file.T(i) == ":":
                if depth == 0:
                    return i
                depth -= 1
        raise Unresolved("%s: '?' without ':'" % file.Where(question))

    def Postfix(self, file, start, end, ctx):
        index = start
        tok = file.tokens[index]
        # The primary expression.
        if tok.kind == "str":
            text = ""
            while index < end and file.tokens[index].kind == "str":
                text += file.tokens[index].value
                index += 1
            values = [Str(text, file.Where(start))]
        elif tok.kind == "num":
            values = [Int(int(tok.text.replace("'", "").rstrip("uUlL"), 0))]
            index += 1
        elif tok.text == "{":
            values = [Brace(Arguments(file, index), ctx)]
            index = file.match[index] + 1
        elif tok.text == "[":
            lam = self.LambdaAt(ctx, index)
            values = [Callable("lambda", lam, ctx)]
            index = lam.end
        elif tok.kind == "id" or tok.text == "::":
            name_start = index
            while index + 1 < end and file.T(index + 1) == "::":
                index += 2
            qualified = "".join(file.T(i) for i in range(name_start, index + 1))
            name = file.T(index)
            index += 1
            template = None
            if file.T(index) == "<" and file.T(name_start) != "this":
                close = self.TemplateEnd(file, index, end)
                if close is not None:
                    template = Slice(file, index + 1, close)
                    index = close + 1
            if index < end and file.T(index) in ("(", "{") and file.tokens[index].kind == "op":
                values = self.Call(qualified, name, template, file, index, ctx)
                index = file.match[index] + 1
            elif name == "this" and file.T(index) == "->":
                index += 1
                member_end = index + 1
                values = self.Member(file.T(index), ctx, Slice(file, index, member_end))
                index = member_end
            else:
                values = self.Name(name, qualified, ctx, Slice(file, name_start, index))
        else:
            raise Unresolved("%s: cannot read '%s'" % (file.Where(start), Slice(file, start, end).Text()))
        # Member accesses, calls and subscripts after it.
        while index < end:
            text = file.T(index)
            if text in (".", "->"):
                member = file.T(index + 1)
                if file.T(index + 2) == "(":
                    call = index + 2
                    values = self.Method(values, member, file, call, ctx)
                    index = file.match[call] + 1
                else:
                    values = self.Field(values, member, file.Where(index))
                    index += 2
            elif text == "[":
                values = self.Elements(values, file.Where(index))
                index = file.match[index] + 1
            elif text == "(":
                values = self.Invoke(values, file, index, ctx)
                index = file.match[index] + 1
            else:
                raise Unresolved("%s: cannot read '%s'" % (file.Where(start), Slice(file, start, end).Text()))
        return values

    @staticmethod
    def TemplateEnd(file, index, end):
        depth = 0
        probe = index
        while probe < end:
            text = file.T(probe)
            if text == "<":
                depth += 1
            elif text == ">":
                depth -= 1
                if depth == 0:
                    return probe
            elif text in (";", "{", "}", "&&", "||"):
                return None
            elif text in ("(", "["):
                probe = file.match[probe]
            probe += 1
        return None

    def LambdaAt(self, ctx, index):
        function = ctx.func.lambda_of or ctx.func
        for lam in function.lambdas:
            if lam.start == index:
                return lam
        raise Unresolved("%s: cannot read the lambda" % function.file.Where(index))

    def Call(self, qualified, name, template, file, paren, ctx):
        args = Arguments(file, paren)
        if qualified in CONVERSIONS or name in ("QStringLiteral", "QLatin1String"):
            return self.Values(args[0], ctx) if args else [Empty()]
        if name in LAYOUT_LOADERS:
            return [Layout(self.Strings(args[0], ctx, "layout"))]
        if name == "SectionTexts":
            return [Callable("sections", args[0], ctx)]
        if name in ("static_cast", "std::move", "move", "qsizetype", "std::size_t"):
            return self.Values(args[0], ctx) if args else [Empty()]
        if name in self.program.classes:
            # A record built in place: its fields are the arguments, in order.
            return [Brace(args, ctx, name)]
        functions = self.program.FunctionsNamed(name, file, len(args))
        if not functions:
            raise Unresolved("%s: no definition of %s() to read" % (file.Where(paren), qualified))
        values = []
        for function in functions:
            values += self.Returns(function, args, ctx)
        return values

    def Returns(self, function, args, caller_ctx):
        env = {p.name: (a, caller_ctx) for p, a in zip(function.params, args)}
        file = function.file
        values = []
        found = False
        for start, end in function.ranges:
            for index in range(start, end):
                if file.T(index) != "return" or self.program.InnermostLambda(function, index) is not None:
                    continue
                stop = index + 1
                while file.T(stop) != ";":
                    stop = file.match[stop] + 1 if file.T(stop) in ("(", "[", "{") else stop + 1
                found = True
                values += self.Values(Slice(file, index + 1, stop), Ctx(function, env, None))
        if not found:
            raise Unresolved("%s: %s returns nothing to read" % (function.Where(), function))
        return values

    def Method(self, values, member, file, paren, ctx):
        if member in IDENTITY_METHODS:
            return values
        if member == "arg":
            args = Arguments(file, paren)
            filled = []
            for value in values:
                if not isinstance(value, Str):
                    raise Unresolved("%s: arg() on something that is no text" % file.Where(paren))
                for argument in self.Values(args[0], ctx):
                    if isinstance(argument, Int):
                        filled.append(Str(value.text.replace("%1", str(argument.number)), value.where))
                    elif isinstance(argument, Str):
                        filled.append(Str(value.text.replace("%1", argument.text), value.where))
                    else:
                        raise Unresolved("%s: cannot fill in '%s'" % (file.Where(paren), args[0].Text()))
            return filled
        raise Unresolved("%s: cannot follow .%s()" % (file.Where(paren), member))

    def Field(self, values, field, where):
        picked = []
        for value in values:
            if isinstance(value, Empty):
                picked.append(value)  # an empty optional or a null record has no field to read
                continue
            if not isinstance(value, Brace):
                raise Unresolved("%s: field %s of something that is no brace list" % (where, field))
            position = self.program.FieldIndex(field, value.type_name)
            if position < len(value.items):
                picked += self.Values(value.items[position], value.ctx)
            else:
                picked.append(Empty())
        return picked

    def Elements(self, values, where):
        elements = []
        for value in values:
            if not isinstance(value, Brace):
                raise Unresolved("%s: subscript of something that is no table" % where)
            for item in value.items:
                elements += self.Values(item, value.ctx)
        return elements

    def Invoke(self, values, file, paren, ctx):
        raise Unresolved("%s: cannot read the result of a call through a value" % file.Where(paren))

    # -- names ----------------------------------------------------------------------------------------------------

    def Scoped(self, name, ctx, use):
        """What name means in the code at use: a parameter, an init-capture or a local of the function or of a
        lambda around it, as (kind, context, detail); none for anything else."""
        probe = ctx
        while probe is not None and probe.func is not None:
            function = probe.func
            for position, param in enumerate(function.params):
                if param.name == name:
                    return ("param", probe, position)
            if function.lambda_of is not None:
                for part in SplitTopLevel(function.file, function.capture.start, function.capture.end):
                    words = [function.file.T(i) for i in range(part.start, part.end)]
                    if len(words) >= 3 and words[0] == name and words[1] == "=":
                        return ("capture", probe, Slice(function.file, part.start + 2, part.end))
            local = self.LocalDeclaration(function, name, use)
            if local is not None:
                return ("local", probe, local)
            probe = probe.parent
        return None

    def Name(self, name, qualified, ctx, expr):
        scoped = self.Scoped(name, ctx, expr.start)
        if scoped is not None:
            kind, probe, detail = scoped
            if kind == "param":
                return self.ParamValues(probe, detail, expr)
            if kind == "capture":
                return self.Values(detail, probe.parent)
            return self.LocalValues(detail, probe)
        if name in ("nullptr", "nullopt", "this", "true", "false"):
            return [Empty()]
        outer = ctx
        while outer.parent is not None:
            outer = outer.parent
        cls = outer.func.cls if outer.func is not None else None
        if cls is not None and (name.startswith("m_") or self.IsField(cls, name)):
            return self.Member(name, outer, expr)
        qualifier = qualified.rsplit("::", 2)[-2] if "::" in qualified else None
        constants = self.program.ConstantsNamed(name, expr.file, qualifier or cls)
        if constants:
            values = []
            for constant in constants:
                for value in self.Values(constant.init, Ctx(None)):
                    value = self.ArrayRows(value, constant.type)
                    if isinstance(value, Brace) and value.type_name is None:
                        value.type_name = self.TypeName(constant.type)
                    values.append(value)
            return values
        functions = self.program.FunctionsNamed(name, expr.file)
        if functions:
            return [Callable("function", f, ctx) for f in functions]
        raise Unresolved("%s: cannot tell what '%s' holds" % (expr.Where(), name))

    @staticmethod
    def ArrayRows(value, type_slice):
        """A std::array of records is written { { row, row, ... } }: the outer braces are the array's own, the inner
        ones hold the rows."""
        file = type_slice.file
        if not isinstance(value, Brace) or len(value.items) != 1:
            return value
        if "array" not in (file.T(i) for i in range(type_slice.start, type_slice.end)):
            return value
        inner = value.items[0]
        if inner.end <= inner.start or file.T(inner.start) != "{" or file.match[inner.start] != inner.end - 1:
            return value
        return Brace(Arguments(file, inner.start), value.ctx)

    def IsField(self, cls, name):
        while cls in self.program.classes:
            if name in self.program.classes[cls].fields:
                return True
            bases = self.program.BasesOf(cls)
            cls = bases[0] if bases else None
        return False

    @staticmethod
    def TypeName(type_slice):
        ids = [
            type_slice.file.T(i)
            for i in range(type_slice.start, type_slice.end)
            if type_slice.file.tokens[i].kind == "id"
            and type_slice.file.T(i) not in ("const", "constexpr", "static", "inline", "auto")
        ]
        return ids[-1] if ids else None

    def ParamValues(self, ctx, position, expr):
        function = ctx.func
        param = function.params[position]
        if ctx.env is not None and param.name in ctx.env:
            argument, caller = ctx.env[param.name]
            return self.Values(argument, caller)
        values = []
        for args, site in self.ParamInvocations(function, ctx, expr):
            if position < len(args):
                values += self.Values(args[position], site)
        return values

    def LocalDeclaration(self, function, name, use):
        """The nearest declaration of name in function whose scope holds use: (kind, index, extra)."""
        file = function.file
        best = None
        for start, end in function.ranges:
            for index in range(start, min(end, use)):
                if file.T(index) != name or file.tokens[index].kind != "id":
                    continue
                inner = self.program.InnermostLambda(function.lambda_of or function, index)
                if function.lambda_of is None and inner is not None:
                    continue  # a local of a lambda inside this function
                if function.lambda_of is not None and inner is not function:
                    continue
                found = self.DeclarationAt(file, index)
                if found is not None and self.InScope(file, found[1], use):
                    best = found
        return best

    def DeclarationAt(self, file, index):
        before = file.tokens[index - 1]
        after = file.T(index + 1)
        # A name in a structured binding: [a, b].
        opening = file.enclosing[index]
        if opening >= 0 and file.T(opening) == "[" and file.T(opening - 1) in ("auto", "&", "&&"):
            names = [file.T(i) for i in range(opening + 1, file.match[opening]) if file.tokens[i].kind == "id"]
            return ("binding", opening, names.index(file.T(index)))
        typed = (before.kind == "id" and before.text not in KEYWORDS) or before.text in (">", "*", "&", "&&")
        if not typed:
            return None
        if after == ":" and self.ForParen(file, index) is not None:
            return ("range", index, None)
        if after == "=":
            return ("assign", index, None)
        if after in ("(", "{") and file.tokens[index + 1].kind == "op":
            return ("construct", index, None)
        if after == "[" and file.T(file.match[index + 1] + 1) == "=":
            return ("array", index, None)
        return None

    @staticmethod
    def ForParen(file, index):
        opening = file.enclosing[index]
        if opening >= 0 and file.T(opening) == "(" and file.T(opening - 1) == "for":
            return opening
        return None

    def InScope(self, file, decl, use):
        opening = file.enclosing[decl]
        if opening < 0:
            return True
        if file.T(opening) == "[":
            opening = file.enclosing[opening]
        if file.T(opening) == "{":
            return decl < use < file.match[opening]
        if file.T(opening) == "(" and file.T(opening - 1) in ("for", "if", "while", "switch"):
            end = self.StatementEnd(file, file.match[opening] + 1)
            if file.T(opening - 1) == "if" and file.T(end + 1) == "else":
                end = self.StatementEnd(file, end + 2)
            return decl < use <= end
        return False

    def StatementEnd(self, file, index):
        if file.T(index) == "{":
            return file.match[index]
        if file.T(index) in ("if", "for", "while", "switch") and file.T(index + 1) == "(":
            end = self.StatementEnd(file, file.match[index + 1] + 1)
            if file.T(index) == "if" and file.T(end + 1) == "else":
                end = self.StatementEnd(file, end + 2)
            return end
        while file.T(index) != ";":
            index = file.match[index] + 1 if file.T(index) in ("(", "[", "{") else index + 1
        return index

    def LocalValues(self, declaration, ctx):
        kind, index, extra = declaration
        file = ctx.func.file
        pinned = self.pins.get((file.rel, index, extra))
        if pinned is not None:
            return [pinned]
        if kind == "binding":
            # for (const auto& [a, b] : table): each row's element at the binding's place.
            colon = file.match[index] + 1
            table = Slice(file, colon + 1, file.match[file.enclosing[index]])
            values = []
            for row in self.Elements(self.Values(table, ctx), file.Where(index)):
                if not isinstance(row, Brace) or extra >= len(row.items):
                    raise Unresolved("%s: cannot take element %d of a row" % (file.Where(index), extra))
                values += self.Values(row.items[extra], row.ctx)
            return values
        if kind == "range":
            table = Slice(file, index + 2, file.match[file.enclosing[index]])
            return self.Elements(self.Values(table, ctx), file.Where(index))
        type_slice = Slice(file, self.DeclarationStart(file, index), index)
        if kind == "construct":
            values = [Brace(Arguments(file, index + 1), ctx, self.TypeName(type_slice))]
            return values
        start, stop = self.Initialiser(file, kind, index)
        counter = self.LoopCounter(file, index, start, stop, ctx)
        if counter is not None:
            return counter
        values = self.Values(Slice(file, start, stop), ctx)
        for value in values:
            if isinstance(value, Brace) and value.type_name is None:
                value.type_name = self.TypeName(type_slice)
        return values

    @staticmethod
    def Initialiser(file, kind, index):
        """The tokens a local declared with "= ..." (or "name[] = ...") is set from."""
        start = index + 2 if kind == "assign" else file.match[index + 1] + 2
        stop = start
        while file.T(stop) not in (";", ",") and not (file.T(stop) == ")" and file.match[stop] < start):
            stop = file.match[stop] + 1 if file.T(stop) in ("(", "[", "{") else stop + 1
        return start, stop

    def Sources(self, file, declaration):
        """The expressions a local declaration reads."""
        kind, index, extra = declaration
        if kind in ("binding", "range"):
            opening = file.enclosing[index]
            if kind == "binding":
                opening = file.enclosing[opening]
            colon = next(i for i in range(index, file.match[opening]) if file.T(i) == ":")
            return [Slice(file, colon + 1, file.match[opening])]
        if kind == "construct":
            return [Slice(file, index + 2, file.match[index + 1])]
        return [Slice(file, *self.Initialiser(file, kind, index))]

    def LocalsRead(self, expr, ctx, found):
        """Adds to found every local that expr reads, directly or through other locals: key -> (declaration,
        context)."""
        file = expr.file
        for index in range(expr.start, expr.end):
            if file.tokens[index].kind != "id" or file.T(index - 1) in (".", "->", "::"):
                continue
            scoped = self.Scoped(file.T(index), ctx, index)
            if scoped is None or scoped[0] != "local":
                continue
            _, probe, declaration = scoped
            key = (file.rel, declaration[1], declaration[2])
            if key in found:
                continue
            found[key] = (declaration, probe)
            for source in self.Sources(file, declaration):
                self.LocalsRead(source, probe, found)
        return found

    def Pinnings(self, exprs, ctx):
        """Choices for the locals that more than one of exprs reads: each choice fixes every such local to one of
        its values, so that a section and a key taken from one record stay together."""
        reads = [self.LocalsRead(expr, ctx, {}) for expr in exprs]
        shared = set(reads[0]).intersection(*reads[1:])
        choices = [{}]
        for key in sorted(shared, key=str):
            declaration, probe = reads[0][key]
            values = self.LocalValues(declaration, probe)
            choices = [{**choice, key: value} for choice in choices for value in values]
        return choices

    @staticmethod
    def DeclarationStart(file, index):
        probe = index
        while probe > 0 and file.T(probe - 1) not in (";", "{", "}", "(", ","):
            probe -= 1
        return probe

    def LoopCounter(self, file, index, start, stop, ctx):
        """for (int day = A; day <= B; ++day): every value the counter takes."""
        opening = self.ForParen(file, index)
        if opening is None or file.T(stop) != ";":
            return None
        name = file.T(index)
        close = file.match[opening]
        parts = SplitTopLevel(file, stop + 1, close, ";")
        if len(parts) != 2:
            return None
        condition, step = parts
        words = [file.T(i) for i in range(condition.start, condition.end)]
        steps = [file.T(i) for i in range(step.start, step.end)]
        counted = len(words) >= 3 and words[0] == name and words[1] in ("<", "<=")
        if not counted or steps not in (["++", name], [name, "++"]):
            raise Unresolved("%s: cannot count the loop over %s" % (file.Where(index), name))
        first = self.Number(Slice(file, start, stop), ctx)
        bound = self.Number(Slice(file, condition.start + 2, condition.end), ctx)
        last = bound if words[1] == "<=" else bound - 1
        return [Int(n) for n in range(first, last + 1)]

    def Number(self, expr, ctx):
        numbers = {v.number for v in self.Values(expr, ctx) if isinstance(v, Int)}
        if len(numbers) != 1:
            raise Unresolved("%s: '%s' is no single number" % (expr.Where(), expr.Text()))
        return numbers.pop()

    def Member(self, name, ctx, expr):
        """A data member: what the constructor's initialiser list or an assignment in a member function puts in."""
        function = ctx.func
        cls = function.cls
        instance = ctx.instance
        while cls is not None:
            values = self.MemberIn(cls, name, instance, expr)
            if values is not None:
                return values
            bases = self.program.BasesOf(cls)
            if not bases:
                break
            instance = self.BaseInstance(instance, bases[0]) if instance is not None else None
            cls = bases[0]
        raise Unresolved("%s: nothing is put into %s" % (expr.Where(), name))

    def BaseInstance(self, instance, base):
        for entry, args, opening in instance.ctor.init_entries:
            if entry == base:
                ctx = self.CtxFor(instance.ctor, opening, instance)
                arguments = Arguments(instance.ctor.file, opening)
                for ctor in self.program.functions:
                    if ctor.cls == base and ctor.is_ctor and ctor.Accepts(len(arguments)):
                        env = {p.name: (a, ctx) for p, a in zip(ctor.params, arguments)}
                        return Instance(base, ctor, env)
        return None

    def MemberIn(self, cls, name, instance, expr):
        found = False
        values = []
        instances = [instance] if instance is not None and instance.cls == cls else None
        for function in self.program.functions:
            if function.cls != cls or function.lambda_of is not None:
                continue
            file = function.file
            assignments = []
            for entry, args, opening in function.init_entries:
                if entry == name:
                    assignments.append((Slice(file, opening + 1, file.match[opening]), opening))
            for start, end in function.ranges:
                for index in range(start, end):
                    if file.T(index) == name and file.T(index + 1) == "=" and file.T(index - 1) not in (".", "->"):
                        stop = index + 2
                        while file.T(stop) != ";":
                            stop = file.match[stop] + 1 if file.T(stop) in ("(", "[", "{") else stop + 1
                        assignments.append((Slice(file, index + 2, stop), index))
            for value_slice, index in assignments:
                found = True
                if function.is_ctor:
                    if instances is None:
                        instances = self.Instances(cls) or [None]
                    for inst in instances:
                        if inst is not None and inst.ctor is not function:
                            continue
                        values += self.Values(value_slice, self.CtxFor(function, index, inst))
                else:
                    values += self.Values(value_slice, self.CtxFor(function, index, instance))
        return values if found else None

    # -- where callables are called -------------------------------------------------------------------------------

    def ParamInvocations(self, function, ctx, expr):
        """Every (argument slices, context) with which the function or lambda of ctx is called."""
        key = ("calls", id(function), id(ctx))
        if key in self.active:
            return []  # a call that leads back to itself adds nothing new
        self.active.add(key)
        try:
            if function.lambda_of is not None:
                return self.FlowOf(function.file, function.start, function.end, ctx.parent, expr)
            if function.is_ctor:
                return [(args, self.CtxFor(caller, index)) for caller, args, index in self.Constructions(function.cls)]
            return self.CallsOf(function, ctx.instance)
        finally:
            self.active.discard(key)

    def CallsOf(self, target, instance):
        """Calls of a named function, and the places it is handed on as a value."""
        program = self.program
        results = []
        # A member helper whose name no other class uses may also be called through an object.
        namesakes = [f for f in program.functions if f.name == target.name]
        through_object = target.cls is not None and all(
            f.cls is not None and program.DerivesFrom(f.cls, target.cls) for f in namesakes
        )
        for function in program.functions:
            if function.lambda_of is not None or (target.anon and not SameUnit(function.file, target.file)):
                continue
            in_class = function.cls is not None
            member = in_class and target.cls is not None and program.DerivesFrom(function.cls, target.cls)
            same_object = in_class and instance is not None and program.DerivesFrom(function.cls, instance.cls)
            file = function.file
            for start, end in function.ranges:
                for index in range(start, end):
                    if file.T(index) != target.name or file.tokens[index].kind != "id":
                        continue
                    before = file.T(index - 1)
                    on_this = before == "->" and file.T(index - 2) == "this"
                    if before in (".", "->") and not on_this:
                        if not through_object:
                            continue
                    elif before == "::":
                        if file.T(index - 2) != target.cls:
                            continue
                    elif target.cls is not None and not member:
                        continue
                    inst = instance if same_object and before not in (".", "->") or on_this else None
                    ctx = self.CtxFor(function, index, inst)
                    if file.T(index + 1) == "(":
                        args = Arguments(file, index + 1)
                        if target.Accepts(len(args)):
                            results.append((args, ctx))
                    else:
                        results += self.FlowOf(file, index, index + 1, ctx, Slice(file, index, index + 1))
        return results

    def UsesOfName(self, function, name, ctx, expr):
        """Calls of a parameter or local that holds a callable, within its function."""
        results = []
        file = function.file
        for start, end in function.ranges:
            for index in range(start, end):
                if file.T(index) != name or file.tokens[index].kind != "id" or file.T(index - 1) in (".", "->", "::"):
                    continue
                if self.DeclarationAt(file, index) is not None and file.T(index + 1) != "(":
                    continue
                site = self.CtxFor(function.lambda_of or function, index, ctx.instance)
                if file.T(index + 1) == "(":
                    results.append((Arguments(file, index + 1), site))
                elif file.T(index + 1) == "." or file.T(index + 1) == "->":
                    continue
                else:
                    results += self.FlowOf(file, index, index + 1, site, Slice(file, index, index + 1))
        return results

    def FlowOf(self, file, start, end, ctx, expr):
        """Where the value of the expression [start, end) goes: an argument of a call, or a local."""
        before = file.T(start - 1)
        after = file.T(end)
        opening = file.enclosing[start]
        if before in ("(", ",") and after in (")", ",") and opening >= 0 and file.T(opening) == "(":
            callee = file.T(opening - 1)
            args = Arguments(file, opening)
            position = next(i for i, a in enumerate(args) if a.start <= start < a.end)
            functions = self.program.FunctionsNamed(callee, file, len(args))
            if not functions:
                raise Unresolved("%s: cannot follow a lookup handed to %s()" % (file.Where(start), callee))
            results = []
            for function in functions:
                param = function.params[position]
                results += self.UsesOfName(function, param.name, Ctx(function, None, None), expr)
            return results
        if before == "=" and file.tokens[start - 2].kind == "id" and self.DeclarationAt(file, start - 2) is not None:
            holder = ctx.func.lambda_of or ctx.func
            return self.UsesOfName(holder, file.T(start - 2), ctx, expr)
        raise Unresolved("%s: cannot follow where '%s' goes" % (file.Where(start), Slice(file, start, end).Text()))

    # -- the sites --------------------------------------------------------------------------------------------------

    def Run(self):
        covered = {}
        for function in self.program.functions:
            covered.setdefault(function.file.rel, []).extend(function.ranges)
            if function.name in PRIMITIVES or function.lambda_of is not None:
                continue
            file = function.file
            for start, end in function.ranges:
                for index in range(start, end):
                    paren, template = self.SiteAt(file, index)
                    if paren is None:
                        continue
                    try:
                        self.Site(function, file.T(index), index, paren, template)
                    except Unresolved as error:
                        self.errors.append(
                            "%s: cannot resolve %s(%s): %s"
                            % (file.Where(index), file.T(index), Slice(file, paren + 1, file.match[paren]).Text(),
                                error)
                        )
        # A look-up outside every function (a namespace-scope initialiser) would otherwise go unseen.
        for file in self.program.files:
            ranges = covered.get(file.rel, [])
            for index in range(len(file.tokens)):
                if self.SiteAt(file, index)[0] is None or any(start <= index < end for start, end in ranges):
                    continue
                before = file.tokens[index - 1]
                if before.kind == "id" or before.text in ("*", "&", ">"):
                    continue  # the declaration of the look-up itself
                self.errors.append(
                    "%s: %s() outside any function cannot be collected" % (file.Where(index), file.T(index))
                )

    def SiteAt(self, file, index):
        """The opening parenthesis and template argument of a look-up call starting at index, if one does."""
        tok = file.tokens[index]
        if tok.kind != "id" or tok.text not in SITES:
            return None, None
        if file.T(index - 1) in (".", "->", "::"):
            return None, None
        paren = index + 1
        template = None
        if file.T(paren) == "<":
            close = self.TemplateEnd(file, paren, len(file.tokens))
            if close is None:
                return None, None
            template = Slice(file, paren + 1, close)
            paren = close + 1
        if file.T(paren) != "(":
            return None, None
        return paren, template

    def Site(self, function, kind, index, paren, template):
        file = function.file
        args = Arguments(file, paren)
        for ctx in self.SiteContexts(function, index):
            found = 0
            # A choice of the shared locals that gives nothing (an empty optional) is a path the call never takes;
            # every call must still get something from one choice.
            for pins in self.Pinnings(args, ctx) if len(args) > 1 else [{}]:
                self.pins = pins
                try:
                    found += self.SiteIn(ctx, kind, file, index, paren, args, template)
                finally:
                    self.pins = {}
            if found == 0:
                raise Unresolved("nothing reaches it")

    def SiteIn(self, ctx, kind, file, index, paren, args, template):
        """Collects one look-up in one context; returns how many entries it gave."""
        if kind == "Text":
            if len(args) != 2:
                raise Unresolved("expected a section and a key")
            pairs = [(s, k) for s in self.Strings(args[0], ctx, "section") for k in self.Strings(args[1], ctx, "key")]
            for section, key in pairs:
                self.texts.add((section.text, key.text, key.where))
            return len(pairs)
        if kind == "SectionTexts":
            keys = []
            for call_args, site in self.FlowOf(file, index, file.match[paren] + 1, ctx, Slice(file, index, paren)):
                keys += self.Strings(call_args[0], site, "key")
            pairs = [(s, k) for s in self.Strings(args[0], ctx, "section") for k in keys]
            for section, key in pairs:
                self.texts.add((section.text, key.text, key.where))
            return len(pairs)
        if kind in LAYOUT_LOADERS:
            layouts = self.Strings(args[0], ctx, "layout")
            for layout in layouts:
                self.layouts.add((layout.text, layout.where))
            return len(layouts)
        cls = template.Text().replace(" ", "") if template is not None else "QWidget"
        layouts = []
        for value in self.Values(args[0], ctx):
            if not isinstance(value, Layout):
                raise Unresolved("'%s' is no loaded layout" % args[0].Text())
            layouts += value.names
        pairs = [(l, n) for l in layouts for n in self.Strings(args[1], ctx, "object name")]
        for layout, name in pairs:
            self.widgets.add((layout.text, name.text, cls, name.where))
        return len(pairs)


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
