#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// What a run of the program gave.
struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;  // read through a pipe, so never a terminal
};

// A temporary folder holding a persistent simulated bench ("bench/", the
// default boards until a test changes them) and the test's image files.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-batch-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder";
    m_root = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  std::string Path(const std::string& name) const { return (m_root / name).string(); }
  std::string Bench() const { return Path("bench"); }
  std::string SimOption() const { return "--sim=" + Bench(); }

  // Runs the program with `args`; standard error comes through a pipe,
  // standard output goes to a file unless `output` redirects it (">&-").
  ProgramResult Run(const std::vector<std::string>& args, const std::string& output = "") const {
    std::string command = Quote(QUILLON_BINARY);
    for (const std::string& arg : args) command += " " + Quote(arg);
    const std::string outFile = Path("stdout.txt");
    std::filesystem::remove(outFile);
    command += " 2>&1 " + (output.empty() ? ">" + Quote(outFile) : output) + " </dev/null";
    ProgramResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
      ADD_FAILURE() << "cannot start " << command;
      return result;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.err.append(buffer, n);
    const int wait = pclose(pipe);
    result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    result.out = ReadText(outFile);
    return result;
  }
  // A batch run on this folder's bench.
  ProgramResult Batch(std::vector<std::string> args, const std::string& output = "") const {
    args.insert(args.begin(), {"--batch", SimOption()});
    return Run(args, output);
  }

  std::vector<std::uint8_t> Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  // The board EEPROM image of board `index` on the bench.
  std::vector<std::uint8_t> BoardImage(std::size_t index) const {
    return Read(Bench() + "/" + Description()["boards"][index]["boardImage"].get<std::string>());
  }

  nlohmann::json Description() const { return nlohmann::json::parse(ReadText(Bench() + "/bench.json")); }
  void Describe(const nlohmann::json& description) const {
    const std::string text = description.dump(2);
    Write(Bench() + "/bench.json", std::vector<std::uint8_t>(text.begin(), text.end()));
  }

 private:
  static std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path m_root;
};
