#!/usr/bin/env bash
# A bounded fuzzing run of the score-file and statistics-file readers: builds the libFuzzer target
# from the readers' own sources with Debian's clang, seeds it with valid files of both kinds, and
# fuzzes for 60 seconds.
# Exits non-zero on a finding (a crash, a sanitizer report, a broken invariant, a leak, a timeout).
set -euo pipefail
cd "$(dirname "$0")/../.."

out=build-fuzz
mkdir -p "$out"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I. tests/fuzz/score_reader_fuzz.cpp scores/ScoreFile.cpp scores/GameStats.cpp scores/Cp1252.cpp platform/Archive.cpp \
  -o "$out/score_reader_fuzz"

# The committed seeds are read only; new inputs go to a scratch corpus that starts from them.
corpus="$out/corpus"
rm -rf "$corpus" "$out/findings"
mkdir -p "$corpus" "$out/findings"
cp tests/fuzz/corpus/* "$corpus/"

"$out/score_reader_fuzz" "$corpus" \
  -max_total_time="${FUZZ_SECONDS:-60}" -rss_limit_mb=2048 -timeout=10 -max_len=4096 \
  -artifact_prefix="$out/findings/" -print_final_stats=1
