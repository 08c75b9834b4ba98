/* A library with one entry point, for the library binding tests. */
__attribute__((visibility("default"))) int tolmeda_dltest_answer(void) { return 42; }
