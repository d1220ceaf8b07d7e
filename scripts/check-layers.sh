#!/usr/bin/env bash
# Includes point one way: a file may include headers of its own folder and of the folders listed
# before its folder below, never of one listed after it. Prints each include that points up and
# exits non-zero when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."

# The application's portable half (settings store, settings command) sits below the dialogs that
# edit it; its Windows half, which creates the main window, sits on top.
layers=(res base platform framework tree lists document app dialogs splash wizard mainwnd app/win cli)

# Known exceptions, "file -> folder", each with the reason it is still there.
exceptions=()

rank() {
  local i
  for i in "${!layers[@]}"; do
    if [ "${layers[$i]}" = "$1" ]; then
      echo "$i"
      return
    fi
  done
  echo -1
}

# The layer of a path: app/win/ apart, else its first folder.
layer_of() {
  case "$1" in
    app/win/*) echo app/win ;;
    *) echo "${1%%/*}" ;;
  esac
}

found=0
while IFS= read -r file; do
  own=$(rank "$(layer_of "$file")")
  [ "$own" -ge 0 ] || continue
  while IFS=: read -r line included; do
    [ -n "$included" ] || continue
    target=$(layer_of "$included")
    other=$(rank "$target")
    [ "$other" -ge 0 ] || continue
    [ "$other" -le "$own" ] && continue
    allowed=0
    for e in "${exceptions[@]}"; do
      [ "$e" = "$file -> $target" ] && allowed=1
    done
    [ $allowed = 1 ] && continue
    echo "$file:$line: includes $included, a layer above $(layer_of "$file")/"
    found=1
  done < <(grep -no '^#include "[a-z]*/[^"]*"' "$file" | sed -E 's/^([0-9]+):#include "([^"]*)"/\1:\2/')
done < <(git ls-files | grep -E '\.(h|cpp)$')
exit $found
