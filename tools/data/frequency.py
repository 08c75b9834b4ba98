"""How often each lemma of a language is used in real running text: the help
pages of the office suite in Basque and in French (Debian packages), counted
word by word and brought to lemmas through the same Apertium analysers the
lexicons come with.

The help is software prose: "fitxategi" (file) and "leiho" (window) are far
more frequent there than in everyday text, and many everyday words never
occur, so the counts serve the ranking only as a coarse band (see `band`),
never as a fine order."""

import collections
import html
import os
import re
import subprocess

_WORD = re.compile(r"[^\W\d_]+(?:-[^\W\d_]+)*")
# What every page repeats (the head, the menus, the search box, the footer)
# would count thousands of times.
_SKIPPED = re.compile(r"<(script|style|head|header|footer|aside|nav)\b.*?</\1\s*>|<!--.*?-->",
                      re.S | re.I)
_TAG = re.compile(r"<[^>]*>")
# One analysed unit of the analyser's stream: ^surface/analysis/analysis$.
_UNIT = re.compile(r"\^((?:[^$\\]|\\.)*)\$")


def page_text(markup):
    """The words of an HTML page: scripts, styles, comments and what every
    page repeats left out, tags made spaces, entities read."""
    return html.unescape(_TAG.sub(" ", _SKIPPED.sub(" ", markup)))


def count_words(texts):
    """Counter of the small-letter words of `texts` (an iterable of str)."""
    counts = collections.Counter()
    for text in texts:
        counts.update(w.lower() for w in _WORD.findall(text))
    return counts


def page_files(folder):
    """The HTML pages under `folder`, in a fixed order."""
    found = []
    for here, dirs, files in os.walk(folder):
        dirs.sort()
        found.extend(os.path.join(here, f) for f in sorted(files) if f.endswith((".html", ".htm")))
    return found


def read_pages(folder):
    for path in page_files(folder):
        with open(path, encoding="utf-8", errors="replace") as f:
            yield page_text(f.read())


def lemmas_of_unit(unit):
    """The lemmas of one analysed unit ("bat/bat<num><sg>/batu<vblex><inf>"
    -> ["bat", "batu"]); an unknown word ("xyz/*xyz") is its own lemma; the
    parts of a joined analysis ("du/de<pr>+le<det>...") each count."""
    fields = re.split(r"(?<!\\)/", unit)
    surface, analyses = fields[0], fields[1:]
    lemmas = []
    for analysis in analyses:
        parts = [analysis[1:]] if analysis.startswith("*") else re.split(r"(?<=>)\+", analysis)
        for part in parts:
            # A phrase with a word after its tags: "prendre<vblex><pri># part".
            head, _, tail = part.partition("#")
            lemma = (head.split("<", 1)[0] + tail.split("<", 1)[0]).replace("\\", "").strip()
            if lemma and lemma not in lemmas:
                lemmas.append(lemma)
    if not lemmas and surface:
        lemmas.append(surface.replace("\\", ""))
    return lemmas


def analyse(lt_proc, analyser, words):
    """[[lemma]] for each word of `words`, through `lt-proc analyser`: one
    word a line in, one line of units out."""
    text = "".join(w + "\n" for w in words)
    done = subprocess.run([lt_proc, analyser], input=text, capture_output=True, text=True,
                          encoding="utf-8", check=True)
    lines = done.stdout.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) != len(words):
        raise RuntimeError(f"{lt_proc} {analyser}: {len(lines)} lines of analyses "
                           f"for {len(words)} words")
    found = []
    for line in lines:
        lemmas = []
        for unit in _UNIT.findall(line):
            for lemma in lemmas_of_unit(unit):
                if lemma not in lemmas:
                    lemmas.append(lemma)
        found.append(lemmas)
    return found


def lemma_counts(word_counts, analyses, standard=lambda lemma: lemma):
    """{lemma: count}: each word's count shared evenly among the lemmas it
    may be a form of (an ambiguous form is weak evidence for each reading).
    `analyses` gives [[lemma]] for a list of words; `standard` the spelling
    that the dictionaries use for a lemma."""
    words = sorted(word_counts)
    counts = collections.defaultdict(float)
    for word, lemmas in zip(words, analyses(words)):
        lemmas = sorted({standard(l.lower()) for l in lemmas})
        for lemma in lemmas:
            counts[lemma] += word_counts[word] / len(lemmas)
    return dict(counts)


class Frequencies:
    """Lemma counts of one language, read per million running words."""

    def __init__(self, counts, words):
        self.counts = counts
        self.words = words

    def per_million(self, lemma):
        """A phrase is as frequent as its rarest word ("faire honte" as
        "honte"; its words are counted one by one).  None when there is no
        text to count."""
        if not self.words:
            return None
        words = lemma.lower().split()
        if not words:
            return None
        return min(self.counts.get(w, 0.0) for w in words) * 1e6 / self.words


# A word the help uses 32 times a million or more is common.  Below that the
# counts say little: the help never needs "jan" (to eat) or "ume" (child),
# and uses "baliatu" (to make use of) far more than "zerbitzatu" (to serve).
# Above it they say more about the help's subject than about the word
# ("gehitu", to add, 1,900 a million; "igo", to go up, 70).  So there are two
# bands only.
COMMON_PER_MILLION = 32.0


def band(per_million):
    """1 for a common word, 0 for another; None stays None (nothing known)."""
    if per_million is None:
        return None
    return 1 if per_million >= COMMON_PER_MILLION else 0


def of_pages(folder, lt_proc, analyser, standard=lambda lemma: lemma):
    """Frequencies of the lemmas of the pages under `folder`."""
    words = count_words(read_pages(folder))
    counts = lemma_counts(words, lambda ws: analyse(lt_proc, analyser, ws), standard)
    return Frequencies(counts, sum(words.values()))
