"""Reading a source file: its tokens (preprocessor lines blanked, comments dropped, string literals decoded), the
brackets that match, and slices of tokens that stand for an expression or an argument."""

import bisect
import re

# C++ keywords: a "[" after one opens a lambda, not a subscript, and a name after one is not being declared.
KEYWORDS = {"return", "case", "else", "throw", "new", "delete", "sizeof", "co_return", "if", "for", "while", "switch",
    "do", "goto", "typename", "template", "using", "namespace"}


class Unresolved(Exception):
    """A look-up the collector cannot follow; the message names the place."""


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
