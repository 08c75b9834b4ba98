// Module routines that the connection and the public entry points share.
#pragma once

namespace quorvane::host {

inline constexpr char kLoadingNotice[] = "Itxaron Tolmeda EU/FR Hiztegia memorian kargatu arte...";

// Loads every data set, with a notice in the host's status bar meanwhile:
// the lemmatizers, the dictionary engine, the category files and the
// category name tables.  Catches nothing: a failure skips the rest (the
// notice stays) and goes to the caller.
void load_all();

// Opens the consultation window on the word at the host's cursor.
void consult_from_document();

}  // namespace quorvane::host
