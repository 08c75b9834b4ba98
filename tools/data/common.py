"""Text rules shared by the data builders: what a form or a lemma may hold so
that the add-in can reach it, the letter code (through the project's own
filter program, never reimplemented here) and the pair-list syntax."""

import re
import subprocess

# Apostrophes that the sources write in other ways than the plain one.
_APOSTROPHES = str.maketrans({"\u2019": "'", "\u02bc": "'", "\u2018": "'"})

# The longest lemma entry the lemmatizer keeps is 49 characters: a category
# tag of three letters, "/", and the lemma key.
MAX_LEMMA_KEY = 45


def fits_cp1252(text):
    try:
        text.encode("cp1252")
    except UnicodeEncodeError:
        return False
    return True


def normalize(text):
    """The source text with its apostrophes made plain and its underscores
    (multi-word joints of the bilingual sources) made spaces."""
    return text.translate(_APOSTROPHES).replace("_", " ")


def reachable_case(word):
    """The add-in looks a word up in small letters and with its first letter
    capitalised only, so a capital anywhere else can never be asked for."""
    rest = word[1:]
    return rest == rest.lower()


_PLAIN = {}


def is_plain_word(word, joiners="-"):
    """Letters only, joined by single characters of `joiners` (never at an
    end): the shape of one word of the document or of a hyphenated compound."""
    pattern = _PLAIN.get(joiners)
    if pattern is None:
        pattern = _PLAIN[joiners] = re.compile(
            r"[^\W\d_]+(?:[" + re.escape(joiners) + r"][^\W\d_]+)*\Z")
    return pattern.match(word) is not None


def usable_form(form, joiners="-"):
    return is_plain_word(form, joiners) and reachable_case(form) and fits_cp1252(form)


def is_control(c):
    """A control character: no line of a pair list or dictionary source may
    hold one (a line break or NUL cuts or stops the line)."""
    return c < " " or "\x7f" <= c <= "\x9f"


def usable_lemma(lemma):
    """A lemma that can stand in a lemma list: no digit (digits are letters of
    the letter code), no "/" or "," (separators of the list), no control
    character, braces or backslash, every character in Windows-1252, capitals
    only first."""
    if not lemma or lemma != lemma.strip() or "  " in lemma:
        return False
    if any(c.isdigit() or c in "/,{}\\+#<>" or is_control(c) for c in lemma):
        return False
    return reachable_case(lemma) and fits_cp1252(lemma)


class LetterCode:
    """Batch access to `tolmeda-lettercode encode`, the add-in's own encoder."""

    def __init__(self, program):
        self.program = program
        self.cache = {}

    def encode_all(self, texts):
        missing = sorted({t for t in texts if t not in self.cache})
        if missing:
            if any("\n" in t or "\r" in t for t in missing):
                raise ValueError("a text to encode holds a line break")
            done = subprocess.run([self.program, "encode"], input="\n".join(missing) + "\n",
                                  capture_output=True, text=True, encoding="utf-8", check=True)
            coded = done.stdout.split("\n")
            if len(coded) != len(missing) + 1 or coded[-1] != "":
                raise RuntimeError(f"{self.program} gave {len(coded) - 1} lines for {len(missing)}")
            self.cache.update(zip(missing, coded))
        return self.cache

    def encode(self, text):
        return self.encode_all([text])[text]

    def __getitem__(self, text):
        """The code of a text given to encode_all before."""
        return self.cache[text]


def escape_side(text):
    """One side of a pair line: braces and backslashes are escaped, every
    other character stands for itself."""
    return text.replace("\\", "\\\\").replace("{", "\\{").replace("}", "\\}")


def open_package_text(path):
    """A text file of a package, read as UTF-8.  A byte that is not UTF-8
    becomes U+FFFD, which no Windows-1252 text holds, so the entry that has
    it is left out instead of the whole build failing."""
    return open(path, encoding="utf-8", errors="replace")


def write_lines(path, lines, encoding):
    with open(path, "w", encoding=encoding, newline="\n") as f:
        for line in lines:
            f.write(line)
            f.write("\n")
