#!/usr/bin/env bash
# expect.sh STATUS PATTERN -- COMMAND...: runs COMMAND, checks its exit status and that its output
# (stdout and stderr together) matches the extended regular expression PATTERN.
set -u
want=$1; pattern=$2; shift 3
out=$("$@" 2>&1); got=$?
if [ "$got" -ne "$want" ]; then
  echo "exit status $got, expected $want; output:"; echo "$out"; exit 1
fi
if ! grep -Eq -- "$pattern" <<<"$out"; then
  echo "output does not match /$pattern/:"; echo "$out"; exit 1
fi
echo "ok: status $got, output matches /$pattern/"
