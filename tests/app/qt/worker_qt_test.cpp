// SPDX-License-Identifier: MIT
// The worker against the real Qt window: its calls take effect on the UI
// thread while that thread keeps serving the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>

#include "app/quillonapp.h"
#include "platform/file.h"
#include "tests/app/qt/qtrig.h"
#include "tests/support/diskfiles.h"
#include "tests/support/tempfolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Lets pauses pass until closed; then holds the next one until opened.
class GatePause : public IPause {
 public:
  void Sleep(std::uint32_t) override {
    std::unique_lock<std::mutex> lock(m_lock);
    // Held there, the window could never let it go.
    if (QThread::currentThread() == qApp->thread()) {
      m_pausedOnUiThread = true;
      return;
    }
    m_waiting = !m_open;
    m_changed.wait(lock, [this] { return m_open; });
    m_waiting = false;
  }
  void Close() { Set(false); }
  void Open() { Set(true); }
  bool HoldsAWorker() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_waiting;
  }
  bool PausedOnUiThread() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pausedOnUiThread;
  }

 private:
  void Set(bool open) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_open = open;
    m_changed.notify_all();
  }
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_open = true;
  bool m_waiting = false;
  bool m_pausedOnUiThread = false;
};

// Runs `act` on the UI thread and waits for it: from a worker, only a loop
// that serves the window gets it done.
void OnUiThread(QWidget* window, const std::function<void()>& act) {
  QMetaObject::invokeMethod(window, act, Qt::BlockingQueuedConnection);
}

// Keeps a picture for the artefacts, when the test run names their folder.
void Picture(QWidget* widget, const QString& name) {
  const QString folder = qEnvironmentVariable("QUILLON_ARTEFACTS");
  if (folder.isEmpty() || !QDir().mkpath(folder)) return;
  EXPECT_TRUE(widget->grab().save(folder + "/" + name + ".png"));
}

// Answers every modal window that comes up, as a user would: file dialogs
// with `path`, message boxes with OK, a question with OK or with Cancel as
// `agree` says (their texts are kept).
class Answerer {
 public:
  explicit Answerer(std::string path, bool agree = false) : m_path(std::move(path)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, agree] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        files->selectFile(QString::fromStdString(m_path));
        QMetaObject::invokeMethod(files, "accept");
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        texts.push_back(box->text().toStdString());
        if (texts.size() <= pictures.size()) Picture(box, QString::fromStdString(pictures[texts.size() - 1]));
        const bool question = box->button(QMessageBox::Cancel) != nullptr;
        box->button(question && !agree ? QMessageBox::Cancel : QMessageBox::Ok)->click();
      }
    });
    m_timer.start(5);
  }
  std::vector<std::string> texts;
  std::vector<std::string> pictures;  // names for the boxes' pictures, in order

 private:
  std::string m_path;
  QTimer m_timer;
};

// While an operation is held on the worker: its controls are off, the
// window's loop serves, and closing the window does not end the dialog.
void ExpectServedAndKeptWhileHeld(QtRig& rig, QWidget* window) {
  for (int id : OperationControls()) EXPECT_FALSE(rig.Control(id)->isEnabled()) << id;
  bool served = false;
  QTimer::singleShot(0, [&] { served = true; });
  ServeUntil([&] { return served; });
  window->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(rig.dlg.HasEnded());
  EXPECT_TRUE(window->isVisible());
}

// Lets the held operation go on, serving the window until it has ended and
// given the controls back.
void ReleaseUntilEnded(QtRig& rig, GatePause& gate) {
  gate.Open();
  ServeUntil([&] { return !rig.dlg.IsWorkerRunning(); });
  rig.dlg.JoinWorker();
  for (int id : OperationControls()) EXPECT_TRUE(rig.Control(id)->isEnabled()) << id;
}

}  // namespace

TEST(QtWorker, SaveKeepsTheWindowServedAndClosingItOnlyAsksToStop) {
  GatePause gate;
  QtRig rig(ThreeBoards(), &gate);
  ASSERT_TRUE(rig.dlg.Create());
  QWidget* window = dynamic_cast<ui::QtWindow*>(rig.dlg.Window())->Widget();
  window->show();
  ServeUntilIdsRead(rig);
  gate.Close();
  Answerer answer("/saved.bin");

  QTest::mouseClick(rig.Control(IDC_SAVE_TO_FILE), Qt::LeftButton);
  ServeUntil([&] { return gate.HoldsAWorker(); });

  ExpectServedAndKeptWhileHeld(rig, window);

  ReleaseUntilEnded(rig, gate);
  EXPECT_EQ(rig.dlg.Window()->GetText(IDC_STATUS), "Board EEPROM content successfully stored to file!");
  EXPECT_EQ(rig.files.files["/saved.bin"].size(), 1024u);
  // Declined: the save went on to its end.
  EXPECT_EQ(answer.texts,
            std::vector<std::string>{"Stop saving? The operation ends at the next request and no file is kept."});
}

// A class-0 board's IDs take 256 pauses: the window is served while they
// are read, no operation starts meanwhile, and the IDs come as before.
TEST(QtWorker, IdReadKeepsTheWindowServed) {
  GatePause gate;
  QtRig rig({SimBoard("One", "5208")}, &gate);
  ASSERT_TRUE(rig.dlg.Create());
  QWidget* window = dynamic_cast<ui::QtWindow*>(rig.dlg.Window())->Widget();
  window->show();
  ServeUntilIdsRead(rig);
  qobject_cast<QLineEdit*>(rig.Control(IDC_VENDOR_ID))->clear();
  gate.Close();
  Answerer answer("/saved.bin");

  QTest::mouseClick(rig.Control(IDC_READ_IDS), Qt::LeftButton);
  ASSERT_FALSE(gate.PausedOnUiThread());
  ServeUntil([&] { return gate.HoldsAWorker(); });
  // Nothing to stop: closing asks nothing, and Exit shows it cannot be had.
  EXPECT_FALSE(rig.Control(IDOK)->isEnabled());
  ExpectServedAndKeptWhileHeld(rig, window);

  ReleaseUntilEnded(rig, gate);
  EXPECT_TRUE(rig.Control(IDOK)->isEnabled());
  EXPECT_EQ(rig.dlg.Window()->GetText(IDC_VENDOR_ID), "3E7C");
  EXPECT_EQ(rig.dlg.Window()->GetText(IDC_STATUS), "Read/write status");
  EXPECT_EQ(rig.dlg.LastOutcome(), Outcome::Succeeded);
  EXPECT_TRUE(answer.texts.empty());
}

// A keyboard user who started an operation with a key finds the focus on
// that button again when it ends, and the next key reaches it.
TEST(QtWorker, TheFocusComesBackToTheButtonThatStartedTheOperation) {
  GatePause gate;
  QtRig rig(ThreeBoards(), &gate);
  ASSERT_TRUE(rig.dlg.Create());
  QWidget* window = dynamic_cast<ui::QtWindow*>(rig.dlg.Window())->Widget();
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  ServeUntilIdsRead(rig);
  // Another board chosen with the focus on "Write", which goes off until
  // that board's IDs are read.
  QWidget* writeIds = rig.Control(IDC_WRITE_IDS);
  writeIds->setFocus(Qt::TabFocusReason);
  auto* boards = qobject_cast<QComboBox*>(rig.Control(IDC_CAPTURE_FILTER));
  boards->setCurrentIndex(2);
  emit boards->activated(2);
  ASSERT_FALSE(writeIds->isEnabled());
  QWidget* save = rig.Control(IDC_SAVE_TO_FILE);
  save->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(save->hasFocus());
  gate.Close();
  Answerer answer("/saved.bin");

  QTest::keyClick(save, Qt::Key_Space);
  ServeUntil([&] { return gate.HoldsAWorker(); });
  EXPECT_FALSE(save->hasFocus());
  gate.Open();
  ServeUntil([&] { return !rig.dlg.IsWorkerRunning(); });
  rig.dlg.JoinWorker();
  // The file dialog had the window's activation.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  ASSERT_EQ(QApplication::focusWidget(), save);
  ASSERT_EQ(rig.files.files["/saved.bin"].size(), 1024u);

  answer.texts.clear();
  rig.files.files.clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  ServeUntil([&] { return !rig.dlg.IsWorkerRunning() && rig.files.files.count("/saved.bin"); });
  rig.dlg.JoinWorker();
  EXPECT_EQ(rig.files.files["/saved.bin"].size(), 1024u);
}

// A window that starts minimised tells it is up at once: the start-up read
// runs before the window is first activated. However late that comes, a
// keyboard user finds the focus on the first control once the read has ended.
TEST(QtWorker, TheWindowStartsWithTheFocusOnItsFirstControl) {
  enum class Restored { NotMinimised, DuringTheRead, AfterTheRead };
  for (const Restored restored : {Restored::NotMinimised, Restored::DuringTheRead, Restored::AfterTheRead}) {
    SCOPED_TRACE(static_cast<int>(restored));
    GatePause gate;
    gate.Close();
    QtRig rig({SimBoard("One", "5208")}, &gate);
    ASSERT_TRUE(rig.dlg.Create());
    QWidget* window = dynamic_cast<ui::QtWindow*>(rig.dlg.Window())->Widget();
    const auto restore = [window] {
      window->showNormal();
      window->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    };
    if (restored == Restored::NotMinimised) {
      window->show();
    } else {
      window->showMinimized();
    }
    ServeUntil([&] { return gate.HoldsAWorker(); });
    if (restored == Restored::DuringTheRead) restore();
    gate.Open();
    ServeUntilIdsRead(rig);
    if (restored == Restored::AfterTheRead) restore();

    EXPECT_EQ(QApplication::focusWidget(), rig.Control(IDC_VENDOR_ID));
  }
}

TEST(QtWorker, EraseKeepsTheWindowServedAndEscapeStopsIt) {
  QtRig rig({SimBoard("Dravin 5231 Capture", "5231")});
  rig.bench.GetLog().SetRecording(false);
  ASSERT_TRUE(rig.dlg.Create());
  QWidget* window = dynamic_cast<ui::QtWindow*>(rig.dlg.Window())->Widget();
  window->show();
  ServeUntilIdsRead(rig);
  const std::vector<std::uint8_t> before = rig.bench.GetBoard(0).BoardEeprom();
  Answerer answer("", true);
  answer.pictures = {"qt-stop-question", "qt-erase-stopped"};
  QTest::mouseClick(rig.Control(IDC_RADIO_4MBYTE), Qt::LeftButton);

  // In the pause before the erase's 1000th chunk of 241 bytes, 10 s into it.
  bool eraseOff = false;
  std::string progress;
  rig.hooked.SetHook([&](int pause) {
    if (pause != 1000) return;
    OnUiThread(window, [&] {
      eraseOff = !rig.Control(IDC_ERASE)->isEnabled();
      progress = rig.dlg.Window()->GetText(IDC_PROGRESS_TEXT);
      Picture(window, "qt-progress");
      QTest::keyClick(window, Qt::Key_Escape);
    });
  });
  QTest::mouseClick(rig.Control(IDC_ERASE), Qt::LeftButton);
  ServeUntil([&] { return !rig.dlg.IsWorkerRunning(); });
  rig.dlg.JoinWorker();

  EXPECT_TRUE(eraseOff);
  // Shown at 975 chunks: 9.75 s for 234975 bytes.
  EXPECT_EQ(progress, "234975/4194304 bytes (5%), 2:45 left");
  const std::string stopped =
      "Erasing EEPROM stopped by the user after 241000 of 4194364 bytes, from 0xFFFF to 0x4AD66!";
  EXPECT_EQ(answer.texts, (std::vector<std::string>{
                              "Stop erasing? The EEPROM will be left partly written: the bytes erased so far stay "
                              "erased, the rest keeps its old content.",
                              stopped}));
  EXPECT_EQ(rig.dlg.Window()->GetText(IDC_STATUS), stopped);
  const std::vector<std::uint8_t>& after = rig.bench.GetBoard(0).BoardEeprom();
  EXPECT_EQ(std::count(after.begin() + 0xFFFF, after.begin() + 0xFFFF + 241000, 0xFF), 241000);
  EXPECT_TRUE(std::equal(after.begin() + 0xFFFF + 241000, after.end(), before.begin() + 0xFFFF + 241000));
  EXPECT_TRUE(rig.Control(IDC_ERASE)->isEnabled());
  EXPECT_FALSE(rig.dlg.HasEnded());
}

TEST(QtWorker, AVerificationMismatchSaysWhereUnderItsText) {
  QtRig rig({SimBoard("Corvel 4146 Capture", "4146")});
  ASSERT_TRUE(rig.dlg.Create());
  QWidget* window = dynamic_cast<ui::QtWindow*>(rig.dlg.Window())->Widget();
  window->show();
  ServeUntilIdsRead(rig);
  Bytes image(1024);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
  rig.files.files["/image.bin"] = image;
  rig.bench.GetBoard(0).GetFaults().lieAboutWrites = true;  // writes answer success and store nothing
  Answerer answer("/image.bin");
  answer.pictures = {"qt-verify-mismatch"};

  QTest::mouseClick(rig.Control(IDC_WRITE_EEPROM), Qt::LeftButton);
  ServeUntil([&] { return !rig.dlg.IsWorkerRunning(); });
  rig.dlg.JoinWorker();
  ASSERT_EQ(answer.texts.size(), 1u);
  EXPECT_EQ(answer.texts[0].rfind("Verifying failed!\n\nFirst difference at 0x", 0), 0u) << answer.texts[0];
  EXPECT_EQ(rig.dlg.Window()->GetText(IDC_STATUS), "Verifying written data failed!");
}

TEST(QtWorker, AutomaticModeProgramsTheBenchAndCloses) {
  const TempFolder folder("quillon-auto-qt");
  const std::filesystem::path& dir = folder.Root();
  std::string error;
  std::unique_ptr<sim::Bench> bench = sim::Bench::OpenDir(dir.string(), &error);
  ASSERT_TRUE(bench) << error;
  const std::filesystem::path boardImage = dir / "board0-5231.bin";
  Bytes image = ReadBytes(boardImage.string());
  ASSERT_GE(image.size(), 1024u);
  image.resize(1024);
  image[100] ^= 0xFF;  // outside the header and the START block
  const std::string imagePath = (dir / "image.bin").string();
  WriteBytes(imagePath, image);

  ui::QtToolkit toolkit;
  StdFileSystem files;
  {
    CQuillonApp app(PlatformServices{&toolkit, &bench->Com(), &files, &bench->Pause()});
    Answerer answer("");
    const char* argv[] = {"quillon", imagePath.c_str()};
    EXPECT_EQ(app.Run(2, argv), 0);
    EXPECT_EQ(answer.texts, std::vector<std::string>{"Please reboot the system to apply the new settings!"});
  }
  bench.reset();
  Bytes written = ReadBytes(boardImage.string());
  written.resize(1024);
  EXPECT_EQ(written, image);
}
