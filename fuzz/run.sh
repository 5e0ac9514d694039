#!/usr/bin/env bash
# Runs the fuzz targets built in a build folder, each for the given number
# of seconds (called by "scripts/hourvane.sh fuzz <seconds> [target...]").
#
# Each target starts from the golden files of its format in tests/data, from
# the inputs it once found that a test keeps there, and from the inputs it
# kept in earlier runs (<build>/fuzz-corpus/<target>).
# A crash, a sanitizer report or a round trip that changes a value stops
# the target; the input is kept in <build>/fuzz-findings/<target>/ and the
# run fails. HOURVANE_FUZZ_JOBS targets run at once (default 1, at most 2).
set -euo pipefail

build=$1
seconds=${2:-}
shift 2 || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: hourvane.sh fuzz <seconds> [target...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
data=$root/tests/data

# Target -> the folder of golden files it starts from, and its dictionary.
declare -A seeds=(
  [fuzz_project_file]=projectfile
  [fuzz_exchange]=exchange
  [fuzz_preferences]=preferences
  [fuzz_clients]=clients
  [fuzz_recent_projects]=recent
  [fuzz_side_files]=sidefiles
  [fuzz_calendar]=calendar
  [fuzz_merge]=projectfile
  [fuzz_merge3]=projectfile
  [fuzz_delimited]=delimited
  [fuzz_sync_memory]=sync
  [fuzz_history]=history
  [fuzz_promises]=history
  [fuzz_invoice_numbers]=invoicenumbers
  [fuzz_invoice_copies]=invoicecopies
  [fuzz_versions]=versions
)
# Target -> a further folder of inputs it starts from: what it once found,
# (the three-way merge) three project files apart, of rows alike, or (the
# delimited import) exports as spreadsheet programs saved them again.
declare -A found=(
  [fuzz_project_file]=projectfile-found
  [fuzz_merge]=merge
  [fuzz_merge3]=merge3
  [fuzz_delimited]=resaved
)
targets=("$@")
# No target named: every target this script knows, so a new one is never
# left out of the default run by a list kept apart.
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(printf '%s\n' "${!seeds[@]}" | sort)
  for src in "$root"/fuzz/fuzz_*.cpp; do
    t=$(basename "$src" .cpp)
    if [ -z "${seeds[$t]:-}" ]; then
      echo "fuzz: $t has no inputs to start from: name its folder under tests/data in fuzz/run.sh" >&2
      exit 2
    fi
  done
fi
jobs=${HOURVANE_FUZZ_JOBS:-1}
if [ "$jobs" -gt 2 ]; then jobs=2; fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
# The targets write and read files for every input: in memory when there is
# a memory file system, since the atomic writer waits for the disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export HOURVANE_FUZZ_SCRATCH=${HOURVANE_FUZZ_SCRATCH:-/dev/shm/hourvane-fuzz-$(id -u)}
else
  export HOURVANE_FUZZ_SCRATCH=${HOURVANE_FUZZ_SCRATCH:-$build/fuzz-scratch}
fi

run_target() {
  local t=$1
  local exe=$build/fuzz/$t
  if [ ! -x "$exe" ] || [ -z "${seeds[$t]:-}" ]; then
    echo "fuzz: no target named $t" >&2
    return 2
  fi
  local corpus=$build/fuzz-corpus/$t findings=$build/fuzz-findings/$t
  mkdir -p "$corpus" "$findings" "$HOURVANE_FUZZ_SCRATCH"
  local dict=()
  if [ -f "$root/fuzz/dicts/${seeds[$t]}.dict" ]; then
    dict=(-dict="$root/fuzz/dicts/${seeds[$t]}.dict")
  fi
  echo "fuzz: $t for ${seconds}s"
  local rc=0
  local starts=("$data/${seeds[$t]}")
  if [ -n "${found[$t]:-}" ]; then starts+=("$data/${found[$t]}"); fi
  "$exe" "$corpus" "${starts[@]}" "${dict[@]}" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=65536 \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$build/fuzz-$t.log" 2>&1 || rc=$?
  tail -n 12 "$build/fuzz-$t.log"
  if [ $rc -ne 0 ]; then
    echo "fuzz: $t FAILED (log: $build/fuzz-$t.log, input in $findings/)"
  fi
  return $rc
}

failed=()
pids=()
names=()
for t in "${targets[@]}"; do
  run_target "$t" &
  pids+=($!)
  names+=("$t")
  if [ ${#pids[@]} -ge "$jobs" ]; then
    if ! wait "${pids[0]}"; then failed+=("${names[0]}"); fi
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then failed+=("${names[$i]}"); fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a finding"
