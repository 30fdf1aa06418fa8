"""Every value an expression can have: literals, both sides of a choice (unless it tests whether a known text is
empty), conversions, records built in place, the return statements of a called function with its parameters bound to
the arguments, fields of records, elements of tables, .arg(). Names are read by Variables."""

from .lookups import CONVERSIONS, IDENTITY_METHODS, LAYOUT_LOADERS
from .source import Arguments, Slice, Unresolved
from .values import Brace, Callable, Ctx, Empty, Instance, Int, Layout, Str


class Evaluation:
    """The contexts code runs in (the objects a member function can run for) and the evaluation of expressions."""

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
