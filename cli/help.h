// Texts made from the command table: the help of the program and of each
// command, usage lines, the manual page and the bash completion.  All follow
// the interface language of the run (messages.h).
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "cli/commands.h"

namespace tolmeda::cli {

inline constexpr char kProgram[] = "tolmeda";

// "usage: tolmeda NAME SYNOPSIS\n" in the run's language.
std::string usage_line(const Command& command);
std::string usage_line(std::string_view command_name);

// The program's usage: its own usage line and each command's (for a usage
// error, on the error stream), and its full help (--help, standard output).
void print_program_usage(std::ostream& out);
void print_program_help(std::ostream& out);

// One command's help: usage line, summary, options, exit statuses.
void print_command_help(const Command& command, std::ostream& out);

// Whether the arguments of `command` ask for its help: --help or -h before a
// "--", and not the value of one of its options.
bool asks_for_help(const Command& command, const Arguments& arguments);

// The manual page tolmeda(1), in roff (man(7) macros).
std::string manual_page(std::string_view version);

// A bash completion script for the program's options, commands and their
// options.
std::string bash_completion();

}  // namespace tolmeda::cli
