"""Reading the AT&T text that `lt-print -H` writes for a compiled lexicon.

A dump holds one or more sections separated by a line "--".  Each section is
a transducer of its own: arc lines "SOURCE TARGET INPUT OUTPUT [WEIGHT]" and
final-state lines "STATE [WEIGHT]", with state 0 as the start.  Symbols are
single characters, multi-character tags such as "<n>", or the escapes below.
"""

import common

EPSILON = "@0@"
_ESCAPES = {EPSILON: "", "@_SPACE_@": " ", "@_TAB_@": "\t", "@_COLON_@": ":"}


def symbol_text(symbol):
    """The text a symbol stands for: the empty text for epsilon."""
    return _ESCAPES.get(symbol, symbol)


class Section:
    """One transducer of a dump: arcs per state, in file order, and final states."""

    def __init__(self):
        self.arcs = {}
        self.finals = set()

    def add_arc(self, source, target, input_symbol, output_symbol):
        self.arcs.setdefault(source, []).append(
            (target, symbol_text(input_symbol), symbol_text(output_symbol)))

    def states(self):
        seen = set(self.arcs) | self.finals
        for arcs in self.arcs.values():
            seen.update(a[0] for a in arcs)
        return seen


class FormatError(ValueError):
    pass


def read_sections(lines, name="<input>"):
    """Parses a dump into its sections.  Raises FormatError naming the line."""
    sections = [Section()]
    for number, line in enumerate(lines, 1):
        line = line.rstrip("\n")
        if line == "--":
            sections.append(Section())
            continue
        if not line:
            continue
        fields = line.split("\t")
        while fields and fields[-1] == "":
            fields.pop()
        try:
            if len(fields) >= 4:
                sections[-1].add_arc(int(fields[0]), int(fields[1]), fields[2], fields[3])
            elif len(fields) in (1, 2):
                sections[-1].finals.add(int(fields[0]))
            else:
                raise ValueError
        except ValueError:
            raise FormatError(f"{name}:{number}: not an arc or a final state: {line!r}") from None
    return [s for s in sections if s.arcs or s.finals]


def read_file(path):
    with common.open_package_text(path) as f:
        return read_sections(f, path)


def has_cycle(section):
    """True when some state can reach itself; listing paths then never ends."""
    white, grey, black = 0, 1, 2
    colour = {}
    for root in sorted(section.states()):
        if colour.get(root, white) != white:
            continue
        colour[root] = grey
        stack = [(root, iter(section.arcs.get(root, ())))]
        while stack:
            state, arcs = stack[-1]
            for target, _, _ in arcs:
                c = colour.get(target, white)
                if c == grey:
                    return True
                if c == white:
                    colour[target] = grey
                    stack.append((target, iter(section.arcs.get(target, ()))))
                    break
            else:
                colour[state] = black
                stack.pop()
    return False


def paths(section):
    """Yields (input, output) for every path from state 0 to a final state, in
    arc order.  The section must be acyclic (see has_cycle)."""
    stack = [(0, "", "")]
    while stack:
        state, inp, out = stack.pop()
        if state in section.finals:
            yield inp, out
        # Reversed so that the first arc of a state is listed first.
        for target, i, o in reversed(section.arcs.get(state, ())):
            stack.append((target, inp + i, out + o))


def suffixes(section, memo, state):
    """The set of input texts that lead from `state` to a final state.  `memo`
    keeps the sets of states already done, so shared tails are walked once."""
    if state in memo:
        return memo[state]
    # Post-order without recursion: a state's set is made once all of its
    # targets have theirs.
    stack = [(state, False)]
    while stack:
        s, expanded = stack.pop()
        if s in memo:
            continue
        arcs = section.arcs.get(s, ())
        if not expanded:
            stack.append((s, True))
            for target, _, _ in arcs:
                if target not in memo:
                    stack.append((target, False))
            continue
        result = {""} if s in section.finals else set()
        for target, i, _ in arcs:
            if i:
                result.update(i + t for t in memo[target])
            else:
                result |= memo[target]
        memo[s] = frozenset(result)
    return memo[state]
