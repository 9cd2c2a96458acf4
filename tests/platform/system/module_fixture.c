/* A small library for the module tests to load. */
__attribute__((visibility("default"))) int FixtureAnswer(void) {
    return 42;
}
