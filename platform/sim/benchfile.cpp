// SPDX-License-Identifier: MIT
#include "platform/sim/benchfile.h"

#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

namespace sim {
namespace {

using nlohmann::json;

// Turns the text of a bench description into boards with their image file names, and back into
// text. ParseBench drives one Parser over the JSON tree: Keys checks the shape of an object first,
// then a reader per value checks it and stores it. Each reader returns false through Fail, so a
// chain of && stops at the first fault, whose message becomes the caller's error. DescribeBench
// writes the same keys from the same tables, so a new fault flag or category name has to be added
// in one table only.
struct Category {
  const char* name;
  const GUID& guid;
};
// Read in both directions: CategoryOf goes from name to GUID, CategoryText from GUID to name.
const Category kCategories[] = {{"device-control", CLSID_DeviceControlCategory}, {"video", KSCATEGORY_VIDEO}};

// Fault switches that are plain flags, by their key.
const std::map<std::string, bool Faults::*> kFaultFlags = {
    {"lieAboutWrites", &Faults::lieAboutWrites},
    {"refuseKsControl", &Faults::refuseKsControl},
    {"refuseDeviceInfoList", &Faults::refuseDeviceInfoList},
    {"failGetEntries", &Faults::failGetEntries},
    {"failPropertyBag", &Faults::failPropertyBag},
    {"failBindFilter", &Faults::failBindFilter},
    {"failSecondBind", &Faults::failSecondBind},
    {"dspNeedsMode0", &Faults::dspNeedsMode0},
};

// Reads one description; the first fault found is the one reported.
class Parser {
 public:
  explicit Parser(std::string file) : m_file(std::move(file)) {}
  const std::string& Error() const { return m_error; }

  // Returns false so that a reader can end with "return Fail(...)". A later call keeps the first
  // message. With an empty `where` the text is "FILE: WHAT", otherwise "FILE: boards[0].name:
  // missing".
  bool Fail(const std::string& where, const std::string& what) {
    if (m_error.empty()) m_error = m_file + ": " + (where.empty() ? "" : where + ": ") + what;
    return false;
  }

  // Has to run before the readers of an object: they look keys up and rely on it being one. An
  // unknown key is reported before a missing one, so a misspelt required key shows up under its
  // wrong spelling.
  bool Keys(const json& object, const std::string& where, const std::vector<std::string>& allowed,
            const std::vector<std::string>& required) {
    if (!object.is_object()) return Fail(where, "must be an object");
    for (const auto& item : object.items()) {
      if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end()) {
        return Fail(Join(where, item.key()), "unknown key");
      }
    }
    for (const std::string& key : required) {
      // A key set to null counts as present here; the reader of that key then refuses its type.
      if (!object.contains(key)) return Fail(Join(where, key), "missing");
    }
    return true;
  }

  // An absent key is no fault and leaves *out as it was, so the caller's default stands.
  bool Text(const json& object, const std::string& key, const std::string& where, std::string* out) {
    if (!object.contains(key)) return true;
    // The lookup on a const object needs the key to exist, hence the test for it above.
    const json& v = object[key];
    if (!v.is_string()) return Fail(Join(where, key), "must be a text");
    *out = v.get<std::string>();
    return true;
  }

  // Takes JSON true and false only; 0, 1 or "true" are refused.
  bool Flag(const json& object, const std::string& key, const std::string& where, bool* out) {
    if (!object.contains(key)) return true;
    const json& v = object[key];
    if (!v.is_boolean()) return Fail(Join(where, key), "must be true or false");
    *out = v.get<bool>();
    return true;
  }

  // Without the key the preset "real" passes the test, and virtualTime becomes false.
  bool Clock(const json& root, bool* virtualTime) {
    std::string clock = "real";
    if (!Text(root, "clock", "", &clock)) return false;
    if (clock != "real" && clock != "virtual") return Fail("clock", "must be \"real\" or \"virtual\"");
    *virtualTime = clock == "virtual";
    return true;
  }

  // The JSON parser keeps whole numbers without a sign as unsigned, so -1 and 1.0 fail the type
  // test. `max` must fit T, or the cast would cut the value: with 0xFF for a byte, 255 is stored
  // and 256 refused.
  template <class T>
  bool Number(const json& v, const std::string& where, std::uint64_t max, T* out) {
    if (!v.is_number_unsigned() || v.get<std::uint64_t>() > max) {
      return Fail(where, "must be a whole number from 0 to " + std::to_string(max));
    }
    *out = static_cast<T>(v.get<std::uint64_t>());
    return true;
  }

  template <class T>
  bool Number(const json& object, const std::string& key, const std::string& where, std::uint64_t max, T* out) {
    return !object.contains(key) || Number(object[key], Join(where, key), max, out);
  }

  bool ImageName(const json& object, const std::string& key, const std::string& where, std::string* out) {
    if (!Text(object, key, where, out)) return false;
    const std::string& name = *out;
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos || name == "bench.json" || name == Store::kLockName) {
      return Fail(Join(where, key), "must be a file name inside the bench folder");
    }
    return true;
  }

  // The short names are tried first, in exact case, then the text is read as a GUID.
  bool CategoryOf(const json& object, const std::string& where, GUID* out) {
    std::string text;
    if (!Text(object, "category", where, &text)) return false;
    for (const Category& c : kCategories) {
      if (text == c.name) {
        *out = c.guid;
        return true;
      }
    }
    if (auto guid = GUID::Parse(text)) {
      *out = *guid;
      return true;
    }
    return Fail(Join(where, "category"), "must be \"device-control\", \"video\" or a GUID");
  }

  // A number may be written signed or unsigned: -2147467259 and 2147500037 both give 0x80004005.
  // The cast goes through uint32_t to keep the bits.
  bool Code(const json& v, const std::string& where, HRESULT* out) {
    if (v.is_number_integer()) {
      const std::int64_t n = v.get<std::int64_t>();
      if (n >= INT32_MIN && n <= static_cast<std::int64_t>(UINT32_MAX)) {
        *out = static_cast<HRESULT>(static_cast<std::uint32_t>(n));
        return true;
      }
    } else if (v.is_string()) {
      // Ten characters are "0x" and 8 digits, the most that fit 32 bits, as in "0x80004005".
      const std::string text = v.get<std::string>();
      unsigned value = 0;
      // Catches a character left after the number: the scan then returns 2, not 1.
      char rest = 0;
      // Hex digits only: the scan would take a sign or a space too.
      if (text.size() > 2 && text.size() <= 10 && text.compare(0, 2, "0x") == 0 &&
          text.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos &&
          std::sscanf(text.c_str() + 2, "%x%c", &value, &rest) == 1) {
        *out = static_cast<HRESULT>(value);
        return true;
      }
    }
    return Fail(where, "must be a 32-bit result code, a number or \"0x\" and up to 8 hex digits");
  }

  // The allowed keys are built from kFaultFlags, so a flag added to that table is accepted, read
  // and described without a change here.
  bool FaultsOf(const json& object, const std::string& where, Faults* out) {
    std::vector<std::string> allowed = {"failKinds", "failureCode", "failRequest"};
    for (const auto& flag : kFaultFlags) allowed.push_back(flag.first);
    if (!Keys(object, where, allowed, {})) return false;
    for (const auto& flag : kFaultFlags) {
      if (!Flag(object, flag.first, where, &(out->*flag.second))) return false;
    }
    if (object.contains("failureCode") && !Code(object["failureCode"], Join(where, "failureCode"), &out->failureCode)) {
      return false;
    }
    if (!Number(object, "failRequest", where, UINT32_MAX, &out->failRequest)) return false;
    // This early return skips only failKinds, so any new key has to be read above it.
    if (!object.contains("failKinds")) return true;
    const json& kinds = object["failKinds"];
    const std::string at = Join(where, "failKinds");
    if (!kinds.is_array()) return Fail(at, "must be a list of request kinds");
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      proto::Kind kind;
      // The type is tested first because get<std::string>() throws on other types. Malformed is no
      // use as a fault: Board::Handle looks at failKinds only for requests that decode.
      if (!kinds[i].is_string() || !proto::KindFromName(kinds[i].get<std::string>().c_str(), &kind) ||
          kind == proto::Kind::Malformed) {
        return Fail(Index(at, i),
                    "must be one of I2CRead, I2CWrite, DeviceEnum, BoardRead, BoardWrite, FirmwareVersion");
      }
      out->failKinds.insert(kind);
    }
    return true;
  }

  bool Gpio(const json& object, const std::string& where, std::array<std::uint8_t, 6>* out) {
    if (!object.contains("chdecGpio")) return true;
    const json& v = object["chdecGpio"];
    const std::string at = Join(where, "chdecGpio");
    // The exact size lets the loop fill the whole array, with no register left at its default.
    if (!v.is_array() || v.size() != out->size()) return Fail(at, "must be a list of 6 register values");
    for (std::size_t i = 0; i < out->size(); ++i) {
      if (!Number(v[i], Index(at, i), 0xFF, &(*out)[i])) return false;
    }
    return true;
  }

  bool BoardOf(const json& object, const std::string& where, BoardConfig* board, ImageFiles* files) {
    if (!Keys(object, where,
              {"name", "devicePath", "category", "boardImage", "dspImage", "firmwareVersion", "hasFirmware",
               "deviceCount", "chdecGpio", "chdecControl", "faults"},
              {"name", "devicePath", "category", "boardImage", "dspImage"})) {
      return false;
    }
    // Evaluated left to right, so this order decides which of several faults is reported. Keys has
    // already made sure of the five required keys; the others keep the defaults of BoardConfig
    // when absent.
    return Text(object, "name", where, &board->friendlyName) && Text(object, "devicePath", where, &board->devicePath) &&
           CategoryOf(object, where, &board->category) && ImageName(object, "boardImage", where, &files->boardImage) &&
           ImageName(object, "dspImage", where, &files->dspImage) &&
           Number(object, "firmwareVersion", where, UINT32_MAX, &board->firmwareVersion) &&
           Flag(object, "hasFirmware", where, &board->hasFirmware) &&
           Number(object, "deviceCount", where, 0xFF, &board->deviceCount) && Gpio(object, where, &board->chdecGpio) &&
           Number(object, "chdecControl", where, 0xFF, &board->chdecControl) &&
           (!object.contains("faults") || FaultsOf(object["faults"], Join(where, "faults"), &board->faults));
  }

  // Two images in one file would overwrite each other.
  bool DistinctFiles(const std::vector<ImageFiles>& files) {
    // Image name to the place that used it first.
    std::map<std::string, std::string> seen;
    for (std::size_t i = 0; i < files.size(); ++i) {
      for (const auto& [key, name] :
           {std::make_pair("boardImage", files[i].boardImage), std::make_pair("dspImage", files[i].dspImage)}) {
        const std::string where = Join(Index("boards", i), key);
        // emplace leaves an existing entry alone, so it->second is the earlier place:
        // "boards[1].dspImage: names the same file as boards[0].boardImage". Only names are
        // compared here; links to one file are found in Bench::OpenDir once the files are open.
        auto [it, added] = seen.emplace(name, where);
        if (!added) return Fail(where, "names the same file as " + it->second);
      }
    }
    return true;
  }

  static std::string Join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
  }
  static std::string Index(const std::string& where, std::size_t i) { return where + "[" + std::to_string(i) + "]"; }

 private:
  std::string m_file;
  std::string m_error;
};

// The text must be one that CategoryOf reads back, either a table name or the GUID form.
std::string CategoryText(const GUID& category) {
  for (const Category& c : kCategories) {
    if (c.guid == category) return c.name;
  }
  return category.ToString();
}

// Needs 11 of the 16 bytes: "0x", 8 digits and the closing NUL. Code accepts this form.
std::string CodeText(HRESULT code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

}  // namespace

// Builds into a local description and moves it out at the end, so *out is untouched on failure.
// *error is written only on failure and must not be null then.
bool ParseBench(const std::string& text, const std::string& file, BenchDescription* out, std::string* error) {
  Parser parser(file);
  // The last argument turns exceptions off: bad text gives a discarded value instead.
  const json root = json::parse(text, nullptr, false);
  BenchDescription description;
  bool ok = false;
  if (root.is_discarded()) {
    parser.Fail("", "not valid JSON");
  } else if (parser.Keys(root, "", {"boards", "clock"}, {"boards"})) {
    const json& boards = root["boards"];
    ok = boards.is_array() || parser.Fail("boards", "must be a list of boards");
    ok = ok && parser.Clock(root, &description.virtualTime);
    // An empty list passes and gives a bench without boards.
    for (std::size_t i = 0; ok && i < boards.size(); ++i) {
      // Both lists grow together, so files[i] belongs to boards[i].
      description.boards.emplace_back();
      description.files.emplace_back();
      ok = parser.BoardOf(boards[i], Parser::Index("boards", i), &description.boards.back(), &description.files.back());
    }
    ok = ok && parser.DistinctFiles(description.files);
  }
  if (!ok) {
    *error = parser.Error();
    return false;
  }
  *out = std::move(description);
  return true;
}

// Needs one entry in `files` for each board. Optional keys are written too, defaults included; the
// EEPROM bytes are not, as they live in the image files.
std::string DescribeBench(const BenchDescription& description) {
  json boards = json::array();
  for (std::size_t i = 0; i < description.boards.size(); ++i) {
    const BoardConfig& b = description.boards[i];
    json faults = {{"failureCode", CodeText(b.faults.failureCode)}, {"failRequest", b.faults.failRequest}};
    // Made an array at once, so that no kinds give [] and not null, which FaultsOf would refuse.
    json kinds = json::array();
    for (proto::Kind kind : b.faults.failKinds) kinds.push_back(proto::KindName(kind));
    faults["failKinds"] = kinds;
    for (const auto& flag : kFaultFlags) faults[flag.first] = b.faults.*flag.second;
    boards.push_back({{"name", b.friendlyName},
                      {"devicePath", b.devicePath},
                      {"category", CategoryText(b.category)},
                      {"boardImage", description.files[i].boardImage},
                      {"dspImage", description.files[i].dspImage},
                      {"firmwareVersion", b.firmwareVersion},
                      {"hasFirmware", b.hasFirmware},
                      {"deviceCount", b.deviceCount},
                      {"chdecGpio", b.chdecGpio},
                      {"chdecControl", b.chdecControl},
                      {"faults", faults}});
  }
  return json{{"boards", boards}, {"clock", description.virtualTime ? "virtual" : "real"}}.dump(2) + "\n";
}

}  // namespace sim
