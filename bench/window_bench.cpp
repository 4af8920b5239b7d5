// Time to window: from the dialog's start to the first paint of its window
// on the Qt backend, with the real pause, for each kind of board first (a
// class-0 board's IDs take 256 pauses to read); and the time until that
// read is done.
#ifdef QUILLON_WITH_QT
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <chrono>

#include "bench/benchrig.h"
#include "platform/qt/toolkit.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes the first paint of a top-level window; then, behind what that
// paint has queued (the dialog's start after it is shown), ends the dialog.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(CDialog& dlg) : m_dlg(dlg) { qApp->installEventFilter(this); }
  ~FirstPaint() override { qApp->removeEventFilter(this); }
  Clock::time_point painted{};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::Paint || !widget || !widget->isWindow() || painted != Clock::time_point{})
      return false;
    painted = Clock::now();
    QMetaObject::invokeMethod(this, [this] {
      QMetaObject::invokeMethod(this, [this] { m_dlg.EndDialog(IDOK); }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    return false;
  }

 private:
  CDialog& m_dlg;
};

void BM_TimeToWindow(benchmark::State& state, const char* firstBoard) {
  double windowMs = 0, endMs = 0;
  for (auto _ : state) {
    sim::Bench bench;
    bench.AddBoard(DefaultBoard(firstBoard, CLSID_DeviceControlCategory));
    bench.AddBoard(DefaultBoard("4146", CLSID_DeviceControlCategory));
    bench.GetLog().SetRecording(false);
    ui::QtToolkit toolkit;
    MemoryFileSystem files;
    RealPause pause;
    CWinApp app(PlatformServices{&toolkit, &bench.Com(), &files, &pause});
    app.SetAppName("quillon");
    CQuillonDlg dlg("", nullptr, app);
    FirstPaint watch(dlg);
    const Clock::time_point start = Clock::now();
    dlg.DoModal();
    const Clock::time_point end = Clock::now();
    if (watch.painted == Clock::time_point{}) {
      state.SkipWithError("the window was never painted");
      break;
    }
    windowMs += std::chrono::duration<double, std::milli>(watch.painted - start).count();
    endMs += std::chrono::duration<double, std::milli>(end - start).count();
    state.SetIterationTime(std::chrono::duration<double>(watch.painted - start).count());
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["window_ms"] = windowMs / n;
  state.counters["ids_read_ms"] = endMs / n;
}
BENCHMARK_CAPTURE(BM_TimeToWindow, class0_5208_first, "5208")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToWindow, class1_5231_first, "5231")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToWindow, class2_4146_first, "4146")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
#endif
