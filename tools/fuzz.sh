#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz (the whole tree instrumented for
# coverage, AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for RUNS inputs,
# starting from its seed corpus in the repo; new inputs go to a temporary folder, so the repo
# stays as it is. Without clang it says so and succeeds: the targets are optional.
#   tools/fuzz.sh            # the short CI run
#   tools/fuzz.sh 10000000   # the long one
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
RUNS=${1:-20000}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ is not installed; the fuzz targets are not built"
    exit 0
fi

BUILD=build/fuzz
# clang 14 cannot build coroutines with -fsanitize=function, which -fsanitize=undefined includes.
FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBG_FUZZ=ON -DBG_BUILD_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" >/dev/null

# target, seed corpus, extra options
TARGETS=(
    "fuzz_json_reader tests/platform/json/fuzz_corpus -dict=tests/platform/json/json.dict"
    "fuzz_saved_game tests/engine/rules/fuzz_corpus"
    "fuzz_server_actions tests/server/fuzz_corpus"
    "fuzz_request_framing tests/server/fuzz_corpus_framing"
    "fuzz_http_answer tests/profile/fuzz_corpus"
)
names=()
for entry in "${TARGETS[@]}"; do names+=("${entry%% *}"); done
cmake --build "$BUILD" -j"${FUZZ_JOBS:-6}" --target "${names[@]}"

# Inputs that fail are kept here for a look.
mkdir -p "$BUILD/artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in "${TARGETS[@]}"; do
    read -r name seeds extra <<<"$entry"
    mkdir -p "$work/$name"
    echo "== $name: $RUNS inputs"
    # shellcheck disable=SC2086
    "$BUILD/bin/$name" -runs="$RUNS" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$name-" $extra "$work/$name" "$seeds" 2>"$work/$name.log" ||
        { tail -40 "$work/$name.log"; echo "fuzz: $name failed"; exit 1; }
    grep -E "^stat::number_of_executed_units|^Done" "$work/$name.log" || true
done
