#!/usr/bin/env bash
# Builds the image decoder fuzzers (fuzz/fuzz_image_*.cpp) and the seeds they
# start from (small files of every type) for scripts/fuzz, which runs them:
#   scripts/fuzz [seconds] image[:decoder,...]      (png jpeg gif tiff webp)
# Called by scripts/fuzz as
#   fuzz/fuzz_image.sh <target-list> [decoder...]
# with the clang flags and the framework libraries built with them in the
# environment (ZJ_FUZZ_FLAGS, ZJ_FUZZ_LIB, CXX_FUZZ); it appends one line
# per decoder to the list: the target's name and the command that runs it.
# Crashing inputs are written to build/fuzz-image as <decoder>-crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
list=${1:?"usage: fuzz/fuzz_image.sh <target-list> [decoder...] (run by scripts/fuzz)"}
shift
decoders=("$@")
[ ${#decoders[@]} -gt 0 ] || decoders=(png jpeg gif tiff webp)
: "${ZJ_FUZZ_FLAGS:?run by scripts/fuzz}" "${ZJ_FUZZ_LIB:?run by scripts/fuzz}" "${CXX_FUZZ:?run by scripts/fuzz}"

out=build/fuzz-image
mkdir -p "$out"
lib=$ZJ_FUZZ_LIB
libs="$lib/CAKit/drawing/libcakit_drawing.a $lib/CAKit/math/libcakit_math.a
      $lib/CAKit/support/libcakit_support.a $lib/CAKit/basics/libcakit_basics.a"
syslibs="$(pkg-config --libs libpng libjpeg libtiff-4 libwebp glesv2 egl freetype2 minizip zlib) -lgif -lpthread"

# Seeds: the same generated fixtures as the tests.
"$CXX_FUZZ" -std=c++17 -g -O1 -I. fuzz/fuzz_image_seeds.cpp tests/CAKit/drawing/test_image_fixtures.cpp \
    $(pkg-config --cflags --libs libpng libjpeg libtiff-4 libwebp zlib) -o "$out/fuzz_image_seeds"
"$out/fuzz_image_seeds" "$out/seeds"

# The decoders, linked side by side (ZJ_FUZZ_JOBS at a time).
status=0
pids=()
for d in "${decoders[@]}"; do
    if [ ! -f "fuzz/fuzz_image_$d.cpp" ]; then echo "fuzz: no image decoder \"$d\"" >&2; status=1; continue; fi
    if [ ${#pids[@]} -ge "${ZJ_FUZZ_JOBS:-1}" ]; then
        done_pid=
        wait -n -p done_pid "${pids[@]}" || status=1
        left=()
        for pid in "${pids[@]}"; do [ "$pid" = "$done_pid" ] || left+=("$pid"); done
        pids=("${left[@]}")
    fi
    "$CXX_FUZZ" -std=c++17 $ZJ_FUZZ_FLAGS -fsanitize=fuzzer -I. $(pkg-config --cflags freetype2) \
        "fuzz/fuzz_image_$d.cpp" $libs $syslibs -o "$out/fuzz_image_$d" &
    pids+=($!)
    mkdir -p "$out/corpus/$d"
    echo "image_$d $out/fuzz_image_$d -max_len=262144 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1" \
         "-artifact_prefix=$out/$d- $out/corpus/$d $out/seeds/$d" >> "$list"
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
