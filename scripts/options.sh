# Sourced by demo.sh and test.sh: how each build tree is configured.
#
# The demo runs from the test command's normal tree, configured alike, so that either one finds the other's build
# done. Both trees are built with clang, whose precompiled Qt headers make the optimised build take two thirds of gcc's
# time (the programs build with either compiler; the test header_check compiles every header on its own, without them).
# Line tables are all the debug information a failing test's backtrace needs; full information takes a third of the
# compile time (the code is the same). The fuzz targets run once, under libFuzzer in the sanitizer tree, not also with
# the normal tree's standalone runner.
normal_tree=build
normal_options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
    -DKORVANE_FUZZ_STANDALONE=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

# The benchmarks are built once, in the normal tree; the stream and picture fixtures are made once too, there, and
# copied.
sanitizer_tree=build-asan
sanitizer_options=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF
    -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVANE_FIXTURES_FROM="$PWD/$normal_tree")
