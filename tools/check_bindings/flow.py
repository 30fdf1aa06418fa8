"""Where a callable goes, so that the keys it is called with are found: the calls of a named function (also through
an object, when no other class has a function of that name), of a constructor, of a parameter or local that holds a
callable, and of a lambda (where the lambda expression is handed or stored)."""

from .source import Arguments, SameUnit, Slice, Unresolved
from .values import Ctx


class Flow:
    """The calls that a parameter's values come from, and the calls made through a callable."""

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
