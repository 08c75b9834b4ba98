#!/usr/bin/env bash
# fuzz/seeds.sh SOURCE_DIR OUT_DIR
# Writes a seed folder for each text reader's fuzz target from the
# repository's own sample files: OUT_DIR/<target>/.
set -euo pipefail
src=$1
out=$2
rm -rf "$out"
mkdir -p "$out"/{record_reader_fuzz,category_file_fuzz,settings_fuzz,document_fuzz,template_fuzz,lemma_rules_fuzz}

# Translation records: the records of the sample dictionaries, one a file.
n=0
for dictionary in "$src"/data/samples/EUFR.txt "$src"/data/samples/FREU.txt; do
  while IFS=$'\t' read -r headword record; do
    [[ $headword == \#* || -z $record ]] && continue
    printf '%s' "$record" > "$out/record_reader_fuzz/$n"
    n=$((n + 1))
  done < "$dictionary"
done

# Category files: the category tables as unscrambled records (no key), and
# one with a key.
for table in "$src"/data/categories/*.tsv; do
  name=$(basename "$table" .tsv)
  grep -v '^#' "$table" | while IFS= read -r line; do
    printf '%04d%s' "$(printf '%s' "$line" | wc -c)" "$line"
  done > "$out/category_file_fuzz/$name"
done
printf '\001AbCdEf0123\n0005\x28\x63\x27\x6d\x20' > "$out/category_file_fuzz/keyed"

# Settings and registry files.
cp "$src"/data/Quorvane.ini "$out/settings_fuzz/settings.ini"
printf '[HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\Word\\Addins\\Quorvane.Connect]\nLoadBehavior=3\nFriendlyName="  Tolmeda  "\n\n[HKEY_CLASSES_ROOT\\Quorvane.Connect]\n@=libquorvane.so\n' \
  > "$out/settings_fuzz/registry.ini"

# Documents and templates.
cp "$src"/data/samples/documents/*.txt "$out/document_fuzz/"
printf 'Etxe {{fr:maison}} zuria.\nL'"'"'enfant {{3082:casa}}?\n' > "$out/document_fuzz/spans.txt"
cp "$src"/data/templates/*.dot "$out/template_fuzz/"

# Lemma rules: a word, then pair lines from the sample lexicons.
{ echo etxeetan; grep -v '^#' "$src"/data/samples/lmeu.pairs | grep -v '^$' | head -n 80; } \
  > "$out/lemma_rules_fuzz/basque"
{ echo maisons; grep -v '^#' "$src"/data/samples/lmfr.pairs | grep -v '^$' | head -n 40; } \
  > "$out/lemma_rules_fuzz/french"
# Analyses that are not "category/lemma": none may reach the lemma list.
printf 'ab\nxy\tab\nIZE/x,y\tab\nIZE/\tab\n/ab+IZE\tab\n' > "$out/lemma_rules_fuzz/malformed"
