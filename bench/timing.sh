# Timing helpers of the whole-process benchmarks; sourced, not run.

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }
# The peak resident set, in KiB, from a report of /usr/bin/time -v.
peak() { awk -F': ' '/Maximum resident set size/ {print $2}' "$1"; }

# One round of the merge against a durable copy of the same target: copies TARGET to WORK, times
# `dd ... conv=fsync` of WORK and then MERGE_DRIVER merging UPDATE into WORK under
# /usr/bin/time -v (report in TIME_REPORT), and removes WORK. Sets copy_s, merge_s and merge_kib.
copy_and_merge_round() {
  local merge_driver=$1 target=$2 work=$3 update=$4 time_report=$5 t0 t1
  cp "$target" "$work"
  sync
  t0=$(now)
  dd if="$work" of="$work.copy" bs=1M conv=fsync status=none
  t1=$(now)
  rm -f "$work.copy"
  copy_s=$(seconds "$t0" "$t1")
  sync
  t0=$(now)
  /usr/bin/time -v -o "$time_report" "$merge_driver" "$work" "$update"
  t1=$(now)
  merge_s=$(seconds "$t0" "$t1")
  merge_kib=$(peak "$time_report")
  rm -f "$work"
}
