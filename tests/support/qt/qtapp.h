// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>

// One QApplication for the test program, made before the first test and
// gone before the program's exit handlers take Qt's own statics down.
class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quillon_qt_tests";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QApplication> m_app;
};

// Once the UI thread's loop runs, hands the active modal widget of type T
// (a message box shown by the code under test) to `act`, which closes it.
template <class T>
void WhenModal(std::function<void(T*)> act) {
  QTimer::singleShot(0, [act] {
    if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget()))
      act(widget);
    else
      WhenModal<T>(act);
  });
}

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
