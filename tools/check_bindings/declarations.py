"""What the sources declare, found by scanning the declaration scopes (namespaces, classes, extern blocks) of every
file: function, method and constructor definitions with their parameters, initialiser lists and bodies, the lambdas
written in them, classes with their bases and fields, and constants with their initialisers. Functions are told apart
by name and argument count only; types are not resolved."""

import os
import re

from .source import KEYWORDS, Arguments, SameUnit, Slice, SourceFile, SplitTopLevel, Unresolved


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
