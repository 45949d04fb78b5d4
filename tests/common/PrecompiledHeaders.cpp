// Builds the test programs' shared precompiled header (game_test_pch_host in
// cmake/GameTargets.cmake); the program itself has no tests.
