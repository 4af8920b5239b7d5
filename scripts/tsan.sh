#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the tests that start a worker thread with ThreadSanitizer and runs
# them. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=build/tsan
targets=(quillon_app_tests quillon_app_qt_tests quillon_batch_tests quillon_batch_i2cdev_tests quillon_sweep_tests quillon_qt_tests
         quillon_headless_tests quillon_workflows_tests)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUILLON_WERROR=ON -DQUILLON_SANITIZE=thread >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
# Qt is not built with the sanitizer: its own copies between its threads
# (the file dialog's file-info thread) synchronise in code TSan cannot see.
# ignore_noninstrumented_modules leaves out only the accesses that Qt's code
# makes through intercepted calls; every access of ours is still checked.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$PWD/.ci/tsan.supp"
export QT_QPA_PLATFORM=offscreen
status=0
for target in "${targets[@]}"; do
  binary=$(find "$build/tests" -type f -name "$target" | head -n 1)
  echo "== $target"
  if ! "$binary" --gtest_brief=1; then
    echo "$target FAILED under ThreadSanitizer"; status=1
  fi
done
exit $status
