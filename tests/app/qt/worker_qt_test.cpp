// The worker against the real Qt window: its calls take effect on the UI
// thread while that thread keeps serving the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <condition_variable>
#include <filesystem>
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
};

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
        const bool question = box->button(QMessageBox::Cancel) != nullptr;
        box->button(question && !agree ? QMessageBox::Cancel : QMessageBox::Ok)->click();
      }
    });
    m_timer.start(5);
  }
  std::vector<std::string> texts;

 private:
  std::string m_path;
  QTimer m_timer;
};

}  // namespace

TEST(QtWorker, SaveKeepsTheWindowServedAndClosingItOnlyAsksToStop) {
  GatePause gate;
  QtRig rig(ThreeBoards(), &gate);
  ASSERT_TRUE(rig.dlg.Create());
  QWidget* window = dynamic_cast<ui::QtWindow*>(rig.dlg.Window())->Widget();
  window->show();
  // The IDs are read on the UI thread once the window is up.
  ServeUntil([&] { return !rig.dlg.Window()->GetText(IDC_VENDOR_ID).empty(); });
  gate.Close();
  Answerer answer("/saved.bin");

  QTest::mouseClick(rig.Control(IDC_SAVE_TO_FILE), Qt::LeftButton);
  ServeUntil([&] { return gate.HoldsAWorker(); });

  for (int id : OperationControls()) EXPECT_FALSE(rig.Control(id)->isEnabled()) << id;
  bool served = false;
  QTimer::singleShot(0, [&] { served = true; });
  ServeUntil([&] { return served; });
  window->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(rig.dlg.HasEnded());
  EXPECT_TRUE(window->isVisible());

  gate.Open();
  ServeUntil([&] { return !rig.dlg.IsWorkerRunning(); });
  rig.dlg.JoinWorker();
  for (int id : OperationControls()) EXPECT_TRUE(rig.Control(id)->isEnabled()) << id;
  EXPECT_EQ(rig.dlg.Window()->GetText(IDC_STATUS), "Board EEPROM content successfully stored to file!");
  EXPECT_EQ(rig.files.files["/saved.bin"].size(), 1024u);
  // Declined: the save went on to its end.
  EXPECT_EQ(answer.texts, std::vector<std::string>{
                              "Stop saving? The operation ends at the next request and no file is kept."});
}

TEST(QtWorker, EraseKeepsTheWindowServedAndEscapeStopsIt) {
  GatePause gate;
  QtRig rig({SimBoard("Dravin 5231 Capture", "5231")}, &gate);
  ASSERT_TRUE(rig.dlg.Create());
  QWidget* window = dynamic_cast<ui::QtWindow*>(rig.dlg.Window())->Widget();
  window->show();
  ServeUntil([&] { return !rig.dlg.Window()->GetText(IDC_VENDOR_ID).empty(); });
  const std::vector<std::uint8_t> before = rig.bench.GetBoard(0).BoardEeprom();
  gate.Close();
  Answerer answer("", true);

  QTest::mouseClick(rig.Control(IDC_ERASE), Qt::LeftButton);
  ServeUntil([&] { return gate.HoldsAWorker(); });
  // The first chunk waits in its pause while the window serves events.
  for (int id : OperationControls()) EXPECT_FALSE(rig.Control(id)->isEnabled()) << id;
  EXPECT_FALSE(rig.Control(IDC_ERASE)->isEnabled());
  bool served = false;
  QTimer::singleShot(0, [&] { served = true; });
  ServeUntil([&] { return served; });
  QTest::keyClick(window, Qt::Key_Escape);

  gate.Open();
  ServeUntil([&] { return !rig.dlg.IsWorkerRunning(); });
  rig.dlg.JoinWorker();
  const std::string stopped = "Erasing EEPROM stopped by the user after 241 of 1205 bytes, from 0xFFFF to 0x100EF!";
  EXPECT_EQ(answer.texts, (std::vector<std::string>{
                              "Stop erasing? The EEPROM will be left partly written: the bytes erased so far stay "
                              "erased, the rest keeps its old content.",
                              stopped}));
  EXPECT_EQ(rig.dlg.Window()->GetText(IDC_STATUS), stopped);
  const std::vector<std::uint8_t>& after = rig.bench.GetBoard(0).BoardEeprom();
  EXPECT_EQ(std::count(after.begin() + 65535, after.begin() + 65535 + 241, 0xFF), 241);
  EXPECT_TRUE(std::equal(after.begin() + 65535 + 241, after.end(), before.begin() + 65535 + 241));
  EXPECT_TRUE(rig.Control(IDC_ERASE)->isEnabled());
  EXPECT_FALSE(rig.dlg.HasEnded());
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
