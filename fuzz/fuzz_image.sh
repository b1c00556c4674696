#!/usr/bin/env bash
# Builds the image decoder fuzzers (fuzz/fuzz_image_*.cpp) with clang
# (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each for
# a bounded time, seeded with small files of every type.
#   fuzz/fuzz_image.sh [seconds-per-decoder] [decoder...]   (default 60; png jpeg gif tiff webp)
# The framework libraries are built with the same clang flags in
# build/fuzz-image/lib; crashing inputs are written there as <decoder>-crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
decoders=("$@")
[ ${#decoders[@]} -gt 0 ] || decoders=(png jpeg gif tiff webp)

out=build/fuzz-image
CXX=${CXX_FUZZ:-clang++-14}
command -v "$CXX" >/dev/null || CXX=clang++
CC=${CC_FUZZ:-clang-14}
command -v "$CC" >/dev/null || CC=clang
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"

cmake -S . -B "$out/lib" -G Ninja -DCMAKE_BUILD_TYPE=None -DZJ_BUILD_TESTS=OFF -DZJ_BUILD_BENCH=OFF \
    -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_C_COMPILER="$CC" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" >/dev/null
cmake --build "$out/lib" --target cakit_drawing -j3

libs="$out/lib/CAKit/drawing/libcakit_drawing.a $out/lib/CAKit/math/libcakit_math.a
      $out/lib/CAKit/support/libcakit_support.a $out/lib/CAKit/basics/libcakit_basics.a"
syslibs="$(pkg-config --libs libpng libjpeg libtiff-4 libwebp glesv2 egl freetype2 minizip zlib) -lgif -lpthread"

# Seeds: the same generated fixtures as the tests.
"$CXX" -std=c++17 -g -O1 -I. fuzz/fuzz_image_seeds.cpp tests/CAKit/drawing/test_image_fixtures.cpp \
    $(pkg-config --cflags --libs libpng libjpeg libtiff-4 libwebp zlib) -o "$out/fuzz_image_seeds"
"$out/fuzz_image_seeds" "$out/seeds"

# Every decoder is built first; then they run side by side, as many at a
# time as there are cores (ZJ_FUZZ_JOBS), each for its own seconds.
for d in "${decoders[@]}"; do
    "$CXX" -std=c++17 $flags -fsanitize=fuzzer -I. $(pkg-config --cflags freetype2) "fuzz/fuzz_image_$d.cpp" $libs $syslibs -o "$out/fuzz_image_$d"
    mkdir -p "$out/corpus/$d"
done

run_decoder() {
    local d=$1
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$out/fuzz_image_$d" -max_total_time="$seconds" -max_len=262144 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$out/$d-" "$out/corpus/$d" "$out/seeds/$d" > "$out/$d.log" 2>&1
}

jobs=${ZJ_FUZZ_JOBS:-$(nproc)}
status=0
pids=()
names=()
finish_one() {
    local i=$1
    if ! wait "${pids[$i]}"; then status=1; echo "== image: ${names[$i]} FAILED"; fi
    tail -n 25 "$out/${names[$i]}.log"
}
for d in "${decoders[@]}"; do
    if [ ${#pids[@]} -ge "$jobs" ]; then
        finish_one 0
        pids=("${pids[@]:1}")
        names=("${names[@]:1}")
    fi
    run_decoder "$d" &
    pids+=($!)
    names+=("$d")
done
while [ ${#pids[@]} -gt 0 ]; do
    finish_one 0
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
done
exit $status
