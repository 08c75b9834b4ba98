"""Coverage of real text that no source of the data has seen, and the report.

A token is a run of letters with apostrophes between letters, as the word
processor divides words.  Like the add-in, a token is tried in small letters
and with its first letter capitalised, and for French also after its elided
article or pronoun ("l'eau" -> "eau")."""

import gettext
import os
import re

_TOKEN = re.compile(r"[^\W\d_]+(?:['\u2019][^\W\d_]+)*")
_FORMAT = re.compile(r"%[-+ #0-9.]*[a-zA-Z]|\$\{[^}]*\}|\{[^}]*\}|<[^>]*>|--?[a-z][-a-z]*")

HERE = os.path.dirname(os.path.abspath(__file__))


def tokens(text):
    text = _FORMAT.sub(" ", text)
    return [t.replace("\u2019", "'") for t in _TOKEN.findall(text)]


def samples(language, src):
    """[(name, text)]: our own short sample and the translated messages."""
    found = []
    own = os.path.join(HERE, "heldout", language + ".txt")
    if os.path.exists(own):
        with open(own, encoding="utf-8") as f:
            found.append(("own sample", "".join(l for l in f if not l.startswith("#"))))
    for path in src.messages(language):
        with open(path, "rb") as f:
            catalog = gettext.GNUTranslations(f)._catalog
        texts = [v for k, v in sorted(catalog.items(), key=lambda kv: str(kv[0])) if k]
        found.append((os.path.basename(path) + " messages", "\n".join(texts)))
    return found


def variants(token):
    low = token.lower()
    yield low
    yield low[:1].upper() + low[1:]
    if "'" in low:
        rest = low.split("'", 1)[1]
        yield rest
        yield rest[:1].upper() + rest[1:]


def coverage(named_texts, form_lemmas, dictionary):
    """Per sample: tokens, tokens the lemmatizer knows, tokens that get a
    dictionary entry (through a lemma, or as typed)."""
    result = []
    for name, text in named_texts:
        counted = known = answered = 0
        for token in tokens(text):
            if len(token) > 1 and token.isupper():
                continue  # never looked up
            counted += 1
            lemmas = set()
            for v in variants(token):
                lemmas |= form_lemmas.get(v, set())
            if lemmas:
                known += 1
            if any(l in dictionary for l in lemmas) or \
                    any(v in dictionary for v in variants(token)):
                answered += 1
        result.append({"name": name, "tokens": counted, "known": known, "answered": answered})
    return result


def _share(part, whole):
    return f"{100.0 * part / whole:.1f} %" if whole else "-"


def report_text(r):
    eu, fr, eufr, freu = r["eu"], r["fr"], r["eufr"], r["freu"]
    lines = [
        "# The full data: what the build made",
        "",
        "Built by `tools/data/build.py` from these Debian packages:",
        "",
    ]
    for package, version in sorted(r["packages"].items()):
        lines.append(f"- {package} {version}")
    counted = sorted(r.get("frequency_words", {}).items())
    if counted:
        lines += ["", "Words of running text (the office's help pages) counted for how often "
                  "each equivalent is used: " +
                  ", ".join(f"{language} {count}" for language, count in counted) + "."]
    lines += [
        "",
        "## Transducers",
        "",
        "| | pairs | forms | lemmas |",
        "|---|---:|---:|---:|",
        f"| Basque (`lmeuxx06.fst`) | {eu['pairs']} | {eu['forms']} | {eu['lemmas']} |",
        f"| French (`lmfrxx06.fst`) | {fr['pairs']} | {fr['forms']} | {fr['lemmas']} |",
        "",
        f"Basque lemmas known to the analysers: {eu['analyser_lemmas']}; the rest are dictionary "
        "headwords the analysers lack, which get their citation form. French spelling "
        f"dictionary alone: {fr['spelling_forms']} forms of {fr['spelling_lemmas']} lemmas.",
        "",
        f"Basque words that also read a phrase headword: {eu.get('phrase_readings', 0)}. "
        "French forms of the auxiliaries and of our pronouns and determiners "
        "left out of other verbs: " +
        (", ".join(f"{form} ({', '.join(verbs)})"
                   for form, verbs in sorted(fr.get("auxiliary_homographs", {}).items())) or "none") +
        ".",
        "",
        "## Dictionaries",
        "",
        "| | entries | sections | equivalents | shortened to fit | headwords the analysers know "
        "| headwords the lemmatizer reaches |",
        "|---|---:|---:|---:|---:|---:|---:|",
    ]
    for name, d in (("Basque to French", eufr), ("French to Basque", freu)):
        lines.append(f"| {name} | {d['entries']} | {d['sections']} | {d['equivalents']} | "
                     f"{d['shortened']} | {d['analysed']} ({_share(d['analysed'], d['entries'])}) | "
                     f"{d['reachable']} ({_share(d['reachable'], d['entries'])}) |")
    lines += [
        "",
        "The lemmatizer reaches a headword when some form analyses to it; headwords the "
        "analysers do not know get their citation form as the one form, so only phrases "
        "stay out of reach (the add-in still finds them when they are typed whole).",
        "",
        "Headwords by the pivot that gave them (es: Spanish, en: English):",
        "",
        f"- Basque to French: " + ", ".join(f"{k} {v}" for k, v in sorted(eufr["by_source"].items())),
        f"- French to Basque: " + ", ".join(f"{k} {v}" for k, v in sorted(freu["by_source"].items())),
        "",
        "Basque verb classes derived from the French equivalents: " +
        ", ".join(f"{k} {v}" for k, v in sorted(r["verbs"].items())) + ".",
        "",
        "## Coverage of held-out text",
        "",
        "| language | sample | tokens | lemmatizer knows | gets an entry |",
        "|---|---|---:|---:|---:|",
    ]
    for language in ("eu", "fr"):
        for c in r["coverage"][language]:
            lines.append(f"| {language} | {c['name']} | {c['tokens']} | "
                         f"{_share(c['known'], c['tokens'])} | {_share(c['answered'], c['tokens'])} |")
    lines += [
        "",
        "## Cost",
        "",
        f"Build time {r['seconds']:.0f} s, peak memory {r['peak_mib']:.0f} MiB "
        "(the builder's own peak and the largest peak of the processes it started, added "
        "up: the two run side by side at most).",
        "",
    ]
    return "\n".join(lines)
