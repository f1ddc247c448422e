# Sourced by test.sh and fuzz.sh: the one build with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang). Its libraries also carry libFuzzer's
# coverage, so the same build holds the tests and the fuzz targets.
# Absolute: some fuzz targets work in a directory of their own.
sanitizer_build=$(pwd)/build-asan

configure_sanitizer_build() {
  cmake -S . -B "$sanitizer_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVOREL_SANITIZE=ON -DVOREL_FUZZ=ON -DVOREL_TESTS=ON
}
