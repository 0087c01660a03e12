#!/usr/bin/env bash
# The game folders reach the outside world only through platform/: no SDL,
# no clocks or sleeps, no raw file access, no environment. Prints each
# offending line and fails when there is one. Below them, only the backend
# keeps time, sleeps or plays sound.
set -u
root=${1:?usage: check_game_seams.sh REPO_ROOT}
cd "$root" || exit 2
pattern='#include *[<"]SDL|SDL_[A-Za-z]+\(|std::chrono|this_thread::sleep|\busleep\(|\bnanosleep\(|\bfopen\(|std::[io]?fstream|\bgetenv\(|\bsystem\(|\bpopen\('
hits=$(grep -rnE "$pattern" app dialogs player saves state script draw --include='*.cpp' --include='*.h' 2>/dev/null)
if [ -n "$hits" ]; then
  echo "game code must go through platform/ for these (SDL, time, files, environment):"
  echo "$hits"
  exit 1
fi
# Within platform/, the clock, sleeping and sound output are the backend's
# alone: the headless backend's virtual clock must reach everything that waits.
clock='SDL_Delay|SDL_GetTicks|SDL_AddTimer|SDL_GetPerformance|SDL_INIT_AUDIO|SDL_INIT_TIMER|SDL_OpenAudio|SDL_PauseAudio|\bMix_[A-Za-z]+\(|SDL_mixer|std::chrono|this_thread::sleep|\busleep\(|\bnanosleep\(|\bsleep\(|clock_gettime'
hits=$(grep -rnE "$clock" platform --include='*.cpp' --include='*.h' 2>/dev/null | grep -v '^platform/backend/')
if [ -n "$hits" ]; then
  echo "only platform/backend/ may keep time, sleep or play sound:"
  echo "$hits"
  exit 1
fi
echo "game seams: clean"
