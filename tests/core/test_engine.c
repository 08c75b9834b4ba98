/* A dictionary engine for the tests, with the three exports of the real one.
 *
 * Its answers come from a script file named by TOLMEDA_TEST_ENGINE_SCRIPT,
 * read afresh at every call, one instruction per line:
 *
 *   hasieratu RESULT          what hasieratu returns (default 1)
 *   berreskuratu RESULT       what berreskuratu returns (default 1)
 *   KEY<TAB>DIR<TAB>RESULT<TAB>TEXT
 *                             itzulpena_lortu(KEY, DIR) returns RESULT and, when
 *                             RESULT is above 0, writes TEXT into the buffer
 *                             exactly: "\0" in TEXT stands for a NUL byte and
 *                             "\\" for a backslash; nothing else is added.
 *                             KEY "*" matches every key.  The first match wins.
 *
 * A key without a line gives 0.  When TOLMEDA_TEST_ENGINE_LOG names a file,
 * every call appends one line to it: "hasieratu P1|P2|N1|P3|P4|N2",
 * "itzulpena_lortu KEY|DIR" or "berreskuratu". */
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))
#define BUFFER_SIZE 4096
#define MAX_LINE 16384

static void log_call(const char* format, ...) __attribute__((format(printf, 1, 2)));

static void log_call(const char* format, ...) {
  const char* path = getenv("TOLMEDA_TEST_ENGINE_LOG");
  if (path == NULL) return;
  FILE* f = fopen(path, "ab");
  if (f == NULL) return;
  va_list args;
  va_start(args, format);
  vfprintf(f, format, args);
  va_end(args);
  fputc('\n', f);
  fclose(f);
}

static FILE* open_script(void) {
  const char* path = getenv("TOLMEDA_TEST_ENGINE_SCRIPT");
  return path == NULL ? NULL : fopen(path, "rb");
}

static void chomp(char* line) {
  size_t n = strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
}

/* The value of a "NAME RESULT" line, or the default. */
static int32_t scripted_result(const char* name, int32_t fallback) {
  static char line[MAX_LINE];
  FILE* f = open_script();
  if (f == NULL) return fallback;
  const size_t n = strlen(name);
  int32_t result = fallback;
  while (fgets(line, sizeof line, f) != NULL) {
    if (strncmp(line, name, n) == 0 && line[n] == ' ') {
      result = (int32_t)strtol(line + n + 1, NULL, 10);
      break;
    }
  }
  fclose(f);
  return result;
}

EXPORT int32_t hasieratu(const char* eufr, const char* hzeuvc, int32_t n1, const char* freu,
                         const char* hzfrvc, int32_t n2) {
  log_call("hasieratu %s|%s|%d|%s|%s|%d", eufr, hzeuvc, n1, freu, hzfrvc, n2);
  return scripted_result("hasieratu", 1);
}

EXPORT int32_t berreskuratu(void) {
  log_call("berreskuratu");
  return scripted_result("berreskuratu", 1);
}

EXPORT int32_t itzulpena_lortu(const char* key, const char* direction, char* buffer) {
  static char line[MAX_LINE];
  log_call("itzulpena_lortu %s|%s", key, direction);
  FILE* f = open_script();
  if (f == NULL) return 0;
  int32_t result = 0;
  while (fgets(line, sizeof line, f) != NULL) {
    chomp(line);
    char* fields[3];
    char* rest = line;
    int i;
    for (i = 0; i < 3; ++i) {
      char* tab = strchr(rest, '\t');
      if (tab == NULL) break;
      *tab = '\0';
      fields[i] = rest;
      rest = tab + 1;
    }
    if (i < 3) continue;
    if ((strcmp(fields[0], "*") != 0 && strcmp(fields[0], key) != 0) || strcmp(fields[1], direction) != 0) {
      continue;
    }
    result = (int32_t)strtoll(fields[2], NULL, 10);
    if (result > 0) {
      size_t out = 0;
      for (const char* p = rest; *p != '\0' && out < BUFFER_SIZE; ++p) {
        if (p[0] == '\\' && p[1] == '0') {
          buffer[out++] = '\0';
          ++p;
        } else if (p[0] == '\\' && p[1] == '\\') {
          buffer[out++] = '\\';
          ++p;
        } else {
          buffer[out++] = *p;
        }
      }
    }
    break;
  }
  fclose(f);
  return result;
}
