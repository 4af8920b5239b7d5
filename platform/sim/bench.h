// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/devenum.h"
#include "platform/pause.h"
#include "platform/proto/decode.h"

// A simulated board driver: boards that keep their EEPROMs in memory, seen
// through the same device enumeration, filter objects and property requests
// as real ones. Requests are decoded from their bytes; a malformed block is
// refused with a failure code.
namespace sim {

using RequestKind = proto::Kind;

struct LogEntry {
  enum class Type { Request, Pause };
  Type type = Type::Request;
  int board = -1;  // index of the board on the bench
  RequestKind kind = RequestKind::Malformed;
  std::uint8_t deviceAddress = 0;     // I2C requests: 8-bit bus address
  std::vector<std::uint8_t> address;  // sub-address bytes (I2C) or address bytes (board access), as sent
  std::uint32_t addressValue = 0;     // I2C: big-endian value; board access: little-endian value
  std::uint32_t length = 0;           // bytes read or written
  std::vector<std::uint8_t> written;  // the bytes of a write request
  std::uint8_t enumDataByte = 0;      // the data byte of a device-enumeration request
  HRESULT result = S_OK;
  std::uint32_t pauseMs = 0;  // Type::Pause
};

// Decoded requests and pauses in order. Thread-safe.
class Log {
 public:
  void Add(LogEntry entry);
  // A request as the board decoded it, and its answer.
  void AddRequest(int board, const proto::Request& request, HRESULT result);
  std::vector<LogEntry> Entries() const;
  std::vector<LogEntry> Requests() const;  // without the pauses
  std::size_t RequestCount() const;
  void Clear();
  // A long run can switch the record off; the request count still goes on.
  void SetRecording(bool on);

 private:
  mutable std::mutex m_lock;
  std::vector<LogEntry> m_entries;
  std::size_t m_requests = 0;
  bool m_recording = true;
};

// Faults of one board.
struct Faults {
  std::set<RequestKind> failKinds;    // every request of these kinds fails
  HRESULT failureCode = E_FAIL;       // what a failed request answers (S_FALSE allowed)
  bool lieAboutWrites = false;        // board EEPROM writes answer S_OK but store nothing
  bool refuseKsControl = false;       // the filter gives no IKsControl
  bool refuseDeviceInfoList = false;  // the filter gives no IDeviceInfoList
  bool failGetEntries = false;
  bool failPropertyBag = false;  // the moniker's BindToStorage fails
  bool failBindFilter = false;   // the moniker's BindToObject fails
  bool failSecondBind = false;   // only the second BindToObject fails
  bool dspNeedsMode0 = false;    // DSP EEPROM silent unless register 0x40 is 0x00
  std::size_t failRequest = 0;   // the n-th request to this board fails (1-based); 0 = none
};

struct BoardConfig {
  std::string friendlyName;
  std::string devicePath;  // "...&dev_5231&subsys_12345678&...#...#..."
  GUID category = CLSID_DeviceControlCategory;
  std::vector<std::uint8_t> boardEeprom;    // its size is the EEPROM's capacity
  std::vector<std::uint8_t> dspEeprom;      // 32768 bytes
  std::array<std::uint8_t, 6> chdecGpio{};  // channel decoder registers 0x3C..0x41
  std::uint8_t chdecControl = 0;            // register 0x07
  std::uint32_t firmwareVersion = 0;        // low half first number, high half second
  bool hasFirmware = true;                  // answers the firmware-version request
  std::uint8_t deviceCount = 1;             // the device-enumeration answer
  std::array<DeviceInfoEntry, 10> infoEntries{};
  Faults faults;
};

class Bench;

// The two EEPROMs of a board.
enum class Eeprom { Board, Dsp };

// Where a folder bench keeps a board's EEPROMs: their image files, read and
// written request by request, so that no more of them is read than the
// requests ask for and none of their bytes are held in memory.
class IImageFiles {
 public:
  virtual ~IImageFiles() = default;
  virtual std::uint64_t Size(Eeprom eeprom) const = 0;
  // False when the file could not give or take the bytes; the request then
  // fails.
  virtual bool Read(Eeprom eeprom, std::uint32_t address, std::uint8_t* bytes, std::uint32_t count) = 0;
  virtual bool Write(Eeprom eeprom, std::uint32_t address, const std::uint8_t* bytes, std::uint32_t count) = 0;
};

class Board {
 public:
  Board(Bench& bench, int index, BoardConfig config);
  BoardConfig& Config() { return m_config; }
  const BoardConfig& Config() const { return m_config; }
  // The EEPROMs in memory; empty on a folder bench, whose image files are
  // the EEPROMs.
  std::vector<std::uint8_t>& BoardEeprom() { return m_config.boardEeprom; }
  std::vector<std::uint8_t>& DspEeprom() { return m_config.dspEeprom; }
  // Makes `files` this board's EEPROMs in place of its memory.
  void KeepIn(IImageFiles& files) { m_files = &files; }
  Faults& GetFaults() { return m_config.faults; }
  int Index() const { return m_index; }
  // Carries out one request; called by the board's IKsControl.
  HRESULT Handle(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength);

  // IKsControl references to this board handed out and not yet released.
  int LiveControlRefs() const { return m_liveControlRefs; }
  void ControlRefChanged(int delta);

 private:
  HRESULT Carry(const proto::Request& request);

  Bench& m_bench;
  int m_index;
  BoardConfig m_config;
  IImageFiles* m_files = nullptr;  // a folder bench's board only
  std::mutex m_lock;
  std::size_t m_requests = 0;
  std::atomic<int> m_liveControlRefs{0};
};

class Bench {
 public:
  Bench();
  ~Bench();
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // One board of each chip class (5231, 5208, 4146, in that order), all in
  // the device-control category, with valid images.
  static std::unique_ptr<Bench> Default();
  static std::vector<BoardConfig> DefaultBoards();

  // A persistent bench in a folder: "bench.json" plus one image file per
  // EEPROM, created with the default boards in an empty or missing folder.
  // Each image file is the EEPROM itself: a read request reads its bytes
  // from it, a write request changes them in place as it is handled (no
  // sync to disk: they stand once the request returns, against the end of
  // this process but not of the machine). The folder is held against other
  // writers while the bench lives; nothing but the bench is made in it.
  // Null and *error set (naming the file or folder and the fault) when the
  // bench cannot be used; then nothing of it is.
  // A run that only reads the boards holds the folder beside other readers
  // and opens the images read-only: a user who may not write them may read
  // them.
  // `onFault` hears "PATH: reason" of an image file that fails a request,
  // on the request's thread: the request's failure cannot say why.
  enum class Access { ReadOnly, ReadWrite };
  using FaultHook = std::function<void(const std::string& fault)>;
  static std::unique_ptr<Bench> OpenDir(const std::string& dir, std::string* error, Access access = Access::ReadWrite,
                                        const FaultHook& onFault = {});

  // The files of a folder bench, by the names it opened them by: its
  // description first, then each board's image files. None for a bench in
  // memory.
  std::vector<std::string> OwnFiles() const;

  Board& AddBoard(BoardConfig config);
  std::size_t BoardCount() const { return m_boards.size(); }
  Board& GetBoard(std::size_t index) { return *m_boards.at(index); }

  // The system's object creation, with the device enumeration of this bench.
  IComRuntime& Com();
  // A virtual clock: records each pause in the log and adds it up.
  IPause& Pause();
  std::uint64_t VirtualMilliseconds() const;

  Log& GetLog() { return m_log; }
  // IKsControl references handed out and not yet released.
  int LiveControlRefs() const;

  // Bench-wide faults.
  void FailRequestNumber(std::size_t n);  // the n-th request from now (1-based); 0 = none
  bool failCreateEnumerator = false;      // CoCreateInstance of the enumerator fails
  // The program pauses on Pause(), not in real time ("clock": "virtual").
  bool virtualTime = false;

  // Internal to the simulator: counting hooks.
  bool NextRequestFails();
  void ControlRefChanged(int delta);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::vector<std::unique_ptr<Board>> m_boards;
  Log m_log;
};

}  // namespace sim
