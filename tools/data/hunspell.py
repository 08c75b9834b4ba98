"""Word forms of a spelling dictionary in the affix-file format: each stem of
the word list together with every suffix rule its flags allow.

Prefix rules are not applied: in the French dictionary they are elisions
("l'", "d'", ...) and unit prefixes, and the add-in strips elisions itself.
"""

import re


class AffixError(ValueError):
    pass


class SuffixRule:
    __slots__ = ("strip", "add", "condition", "fields")

    def __init__(self, strip, add, condition, fields):
        self.strip = strip
        self.add = add
        self.condition = condition
        self.fields = fields

    def apply(self, stem):
        """The form this rule makes of `stem`, or None when it does not apply."""
        if not stem.endswith(self.strip) or not self.condition.search(stem):
            return None
        return stem[:len(stem) - len(self.strip)] + self.add


def _condition(text):
    """A rule condition ("[^sxz]", "[iru]c", ".") as a pattern anchored at
    the end of the stem."""
    if text == ".":
        return re.compile("")
    pattern = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "[":
            end = text.find("]", i)
            if end < 0:
                raise AffixError(f"unclosed bracket in condition {text!r}")
            body = text[i + 1:end]
            negate = body.startswith("^")
            if negate:
                body = body[1:]
            pattern.append("[" + ("^" if negate else "") + re.escape(body) + "]")
            i = end + 1
        elif c == ".":
            pattern.append(".")
            i += 1
        else:
            pattern.append(re.escape(c))
            i += 1
    return re.compile("".join(pattern) + r"\Z")


class Affixes:
    """The suffix classes of an affix file and the flags that matter here."""

    def __init__(self):
        self.flag_kind = "short"
        self.suffixes = {}
        self.need_affix = None
        self.forbidden = None

    def split_flags(self, text):
        if self.flag_kind == "long":
            if len(text) % 2:
                raise AffixError(f"odd number of characters in long flags {text!r}")
            return [text[i:i + 2] for i in range(0, len(text), 2)]
        if self.flag_kind == "num":
            return [f for f in text.split(",") if f]
        return list(text)


def read_affixes(lines):
    affixes = Affixes()
    pending = {}
    for number, raw in enumerate(lines, 1):
        fields = raw.split()
        if not fields or fields[0].startswith("#"):
            continue
        key = fields[0]
        if key == "FLAG" and len(fields) > 1:
            affixes.flag_kind = fields[1].lower().replace("utf-8", "short")
        elif key == "NEEDAFFIX" and len(fields) > 1:
            affixes.need_affix = fields[1]
        elif key == "FORBIDDENWORD" and len(fields) > 1:
            affixes.forbidden = fields[1]
        elif key == "SFX" and len(fields) >= 4:
            flag = fields[1]
            if flag not in pending and fields[2] in ("Y", "N") and fields[3].isdigit():
                pending[flag] = int(fields[3])
                affixes.suffixes[flag] = []
                continue
            if len(fields) < 5 or flag not in pending:
                raise AffixError(f"line {number}: suffix rule outside its class: {raw.strip()!r}")
            strip = "" if fields[2] == "0" else fields[2]
            add = fields[3].split("/", 1)[0]
            add = "" if add == "0" else add
            affixes.suffixes[flag].append(
                SuffixRule(strip, add, _condition(fields[4]), fields[5:]))
    return affixes


def parse_entry(line, affixes):
    """(stem, flags, morphological fields) of one word-list line, or None for
    a line that holds no entry."""
    line = line.rstrip("\n")
    if not line or line[0].isspace():
        return None
    head, _, rest = line.partition("\t") if "\t" in line else line.partition(" ")
    fields = rest.split()
    stem, _, flag_text = head.partition("/")
    if not stem:
        return None
    return stem, affixes.split_flags(flag_text), fields


def expand(stem, flags, affixes):
    """The forms of one entry, with the fields of the rule that made each
    (the stem itself carries none).  Yields (form, fields)."""
    if affixes.forbidden in flags:
        return
    if affixes.need_affix not in flags:
        yield stem, []
    for flag in flags:
        for rule in affixes.suffixes.get(flag, ()):
            form = rule.apply(stem)
            if form:
                yield form, rule.fields
