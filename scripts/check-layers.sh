#!/usr/bin/env bash
# Includes point one way: a file may include headers of its own folder and of the folders listed
# before its folder below, never of one listed after it. Prints each include that points up and
# exits non-zero when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."

layers=(res base platform framework tree lists document dialogs splash wizard mainwnd app cli)

# Known exceptions, "file -> folder", each with the reason it is still there.
exceptions=(
  # The main window reaches the application object directly until it is given an interface.
  "mainwnd/win/MainFrame_win.cpp -> app"
)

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

found=0
for folder in "${layers[@]}"; do
  [ -d "$folder" ] || continue
  own=$(rank "$folder")
  while IFS= read -r file; do
    while IFS=: read -r line target; do
      [ -n "$target" ] || continue
      other=$(rank "$target")
      [ "$other" -ge 0 ] || continue
      [ "$other" -le "$own" ] && continue
      allowed=0
      for e in "${exceptions[@]}"; do
        [ "$e" = "$file -> $target" ] && allowed=1
      done
      [ $allowed = 1 ] && continue
      echo "$file:$line: includes $target/, a layer above $folder/"
      found=1
    done < <(grep -no '^#include "[a-z]*/' "$file" | sed -E 's/^([0-9]+):#include "([a-z]*)\//\1:\2/')
  done < <(git ls-files "$folder" | grep -E '\.(h|cpp)$')
done
exit $found
