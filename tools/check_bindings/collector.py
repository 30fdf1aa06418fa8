"""The look-ups: every call of a function in SITES, outside the functions that define the look-ups themselves, is
collected in each context it can run in. Text(section, key) gives texts, SectionTexts(section) the keys its result
is called with, a layout loader the layout, RequireChild<CLASS>(layout, name) the widget. A look-up that cannot be
followed, or one outside any function, is kept as an error with its place."""

from .evaluation import Evaluation
from .flow import Flow
from .lookups import LAYOUT_LOADERS, PRIMITIVES, SITES
from .source import Arguments, Slice, Unresolved
from .values import Layout
from .variables import Variables


class Collector(Evaluation, Variables, Flow):
    """Runs the look-up sites of a Program; the results are in texts, layouts and widgets, and what it cannot follow
in errors."""

    def __init__(self, program):
        self.program = program
        self.active = set()
        self.errors = []
        self.texts = set()
        self.widgets = set()
        self.layouts = set()
        # Locals fixed to one of their values while a look-up is collected: (file, index, part) -> value.
        self.pins = {}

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
