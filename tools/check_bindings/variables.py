"""What a name holds where it is used: a parameter (the argument it is bound to, else the arguments of every call),
an init-capture, the nearest local declaration in scope (its initialiser, the rows of the table a range-for walks, an
element of a structured binding, every value a loop counter takes), a data member (what the constructors and member
functions put into it, for the object the code runs for), a constant, or a function. Locals that a section and a key
both read are pinned to one value at a time, so that a record's section and key stay together."""

from .source import KEYWORDS, Arguments, Slice, SplitTopLevel, Unresolved
from .values import Brace, Callable, Ctx, Empty, Instance, Int


class Variables:
    """The names of the code: parameters, locals, data members and constants."""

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
