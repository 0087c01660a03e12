#!/usr/bin/env bash
# The game folders reach the outside world only through platform/: no SDL,
# no clocks or sleeps, no raw file access, no environment. Prints each
# offending line and fails when there is one.
set -u
root=${1:?usage: check_game_seams.sh REPO_ROOT}
cd "$root" || exit 2
pattern='#include *[<"]SDL|SDL_[A-Za-z]+\(|std::chrono|this_thread::sleep|\busleep\(|\bnanosleep\(|\bfopen\(|std::[io]?fstream|\bgetenv\(|\bsystem\(|\bpopen\('
hits=$(grep -rnE "$pattern" app dialogs player state draw --include='*.cpp' --include='*.h' 2>/dev/null)
if [ -n "$hits" ]; then
  echo "game code must go through platform/ for these (SDL, time, files, environment):"
  echo "$hits"
  exit 1
fi
echo "game seams: clean"
