#!/usr/bin/env bash
# disk_faults.sh GAME WORK [CASE...]: the game's saving when its data folder fails under it, each
# case a real autoplay run (headless, real time) whose data folder breaks a few seconds in and
# comes back later:
#   full      a small tmpfs filled to the last byte, then emptied again
#   readonly  a read-only bind mount over the folder, then unmounted
#   deleted   the folder removed, then made again (empty)
# Every case checks: the run goes on and exits 0; each failure is logged once per kind (not once
# per save attempt); the file the game last wrote stays readable while the folder is read-only or
# full; once the folder is back the game writes again ("save.write_recovered"), and at the end the
# save holds the run's money and the preference store the reached level.
# Needs root (tmpfs, bind mounts): exits 77 (skipped) without it. Cases run side by side.
set -u
game=$1; work=$2; shift 2
cases=("$@"); [ ${#cases[@]} -eq 0 ] && cases=(full readonly deleted)
if [ "$(id -u)" -ne 0 ]; then echo "skipped: tmpfs and bind mounts need root"; exit 77; fi

FAULT_AT=3     # wall seconds after the start (the first save comes at 0.1 s of play)
RECOVER_AT=16  # after the first level's end (about 13 s) and the next level's first save moments
RUN_FOR=24     # game seconds; the 20 s auto-save and the quit come after the recovery

rm -rf "$work"; mkdir -p "$work"

break_folder() {  # case folder
  case $1 in
    full) dd if=/dev/zero of="$2/filler" bs=4096 2>/dev/null; sync ;;
    readonly) mount --bind "$2" "$2" && mount -o remount,bind,ro "$2" ;;
    deleted) rm -rf "$2" ;;
  esac
}
mend_folder() {
  case $1 in
    full) rm -f "$2/filler" ;;
    readonly) umount "$2" ;;
    deleted) mkdir -p "$2" ;;
  esac
}
valid_save() { python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert isinstance(d["income"], int)' "$1" 2>/dev/null; }

run_case() {  # case -> writes $work/$1.result
  local c=$1 d=$work/$1/data log=$work/$1.log sum=$work/$1.summary.json problems=()
  mkdir -p "$d"
  if [ "$c" = full ]; then
    mount -t tmpfs -o size=64k tmpfs "$d" || { echo "skip: cannot mount tmpfs" >"$work/$c.result"; return; }
  fi
  "$game" --headless --autoplay --seed 1 --seconds $RUN_FOR --data-dir "$d" --summary "$sum" >"$log" 2>&1 &
  local pid=$!
  # The fault comes FAULT_AT seconds in, and never before the first save (a loaded machine, a
  # sanitizer build: the start can take seconds).
  sleep $FAULT_AT
  for _ in $(seq 300); do [ -f "$d/SavedData.json" ] && break; sleep 0.1; done
  [ -f "$d/SavedData.json" ] || problems+=("no save before the fault")
  if ! break_folder "$c" "$d"; then  # no mounts in this container
    kill $pid; wait $pid; echo "skip: $c: could not break the folder here" >"$work/$c.result"; return
  fi
  sleep $(( (RECOVER_AT - FAULT_AT) / 2 ))
  if [ "$c" != deleted ] && ! valid_save "$d/SavedData.json"; then problems+=("the last good save is gone during the fault"); fi
  sleep $(( RECOVER_AT - FAULT_AT - (RECOVER_AT - FAULT_AT) / 2 ))
  mend_folder "$c" "$d" || problems+=("could not mend the folder")
  wait $pid; local status=$?
  [ $status -eq 0 ] || problems+=("exit status $status")
  local failed recovered prefs_failed
  failed=$(grep -c 'save.write_failed' "$log"); prefs_failed=$(grep -c 'prefs.write_failed' "$log")
  recovered=$(grep -c 'save.write_recovered' "$log")
  [ "$failed" -eq 1 ] || problems+=("save.write_failed logged $failed times, not once")
  [ "$prefs_failed" -le 1 ] || problems+=("prefs.write_failed logged $prefs_failed times")
  [ "$(grep -c 'save.backup_failed' "$log")" -le 1 ] || problems+=("save.backup_failed logged more than once")
  [ "$recovered" -eq 1 ] || problems+=("save.write_recovered logged $recovered times, not once")
  if valid_save "$d/SavedData.json" && [ -f "$sum" ]; then
    python3 - "$d" "$sum" <<'EOF' || problems+=("the final files do not hold the run's progress")
import json, sys
d, s = sys.argv[1], json.load(open(sys.argv[2]))
save = json.load(open(d + "/SavedData.json"))
assert save["income"] == s["money_saved"], (save["income"], s["money_saved"])
if s["levels_finished"] > 0:
    prefs = json.load(open(d + "/prefs.json"))
    assert prefs["values"]["PLAYER_ACHIEVED_LEVEL"]["v"] == s["levels_finished"] - 1
EOF
  else
    problems+=("no readable save or summary at the end")
  fi
  [ "$c" = full ] && umount "$d"
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: $c (save failures logged $failed, prefs failures $prefs_failed, recovered $recovered)" >"$work/$c.result"
  else
    { echo "FAILED: $c:"; printf '  %s\n' "${problems[@]}"; echo "  log: $log"; grep -E 'save\.|prefs\.' "$log" | head -20 | sed 's/^/    /'; } >"$work/$c.result"
  fi
}

for c in "${cases[@]}"; do run_case "$c" & done
wait
rc=0
for c in "${cases[@]}"; do
  cat "$work/$c.result"
  case $(head -c 4 "$work/$c.result") in FAIL) rc=1 ;; skip) [ $rc -eq 0 ] && rc=77 ;; esac
done
exit $rc
