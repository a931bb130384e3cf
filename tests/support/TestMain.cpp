// The tests' entry point lives in gtest_main; this file anchors the test
// executable's own sources.
