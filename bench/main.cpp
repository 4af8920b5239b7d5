// SPDX-License-Identifier: MIT
// The benchmarks run with a QApplication on the offscreen platform, so that
// the Qt window backend can be measured beside the headless one.
#include <benchmark/benchmark.h>

#include <cstdlib>

#ifdef QUILLON_WITH_QT
#include <QApplication>
#endif

int main(int argc, char** argv) {
#ifdef QUILLON_WITH_QT
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
