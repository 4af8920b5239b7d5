// SPDX-License-Identifier: MIT
// The machine's own files on Windows: names beyond the ANSI code page, a
// temporary file that never takes a name in use, replacing in one step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file.h"
#include "tests/support/tempfolder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class WinFiles : public ::testing::Test {
 protected:
  // UTF-8, as the program's paths are: Greek and CJK letters and an emoji.
  std::string Utf8Path(const std::string& name) const { return (folder.Root() / fs::u8path(name)).u8string(); }

  TempFolder folder{"quillon-winfiles"};
  std::string fault;
  StdFileSystem files{[this](const std::string& text) { fault = text; }};
};

TEST_F(WinFiles, NamesOutsideTheCodePageAreSavedReadAndReplaced) {
  const std::string target = Utf8Path(u8"\u03b5\u03b9\u03ba\u03cc\u03bd\u03b1-\u76e4-\U0001F4BE.bin");
  std::ofstream(fs::u8path(target), std::ios::binary) << "old content";
  std::unique_ptr<IFile> temp = files.CreateTempNextTo(target);
  ASSERT_TRUE(temp) << fault;
  EXPECT_EQ(fs::u8path(temp->Path()).parent_path(), fs::u8path(target).parent_path());
  const std::string tempPath = temp->Path();
  ASSERT_TRUE(temp->Write("new", 3) && temp->Close());
  ASSERT_TRUE(files.Rename(tempPath, target)) << fault;
  EXPECT_EQ(ReadText(fs::u8path(target)), "new");
  EXPECT_FALSE(files.Exists(tempPath));

  std::unique_ptr<IFile> read = files.OpenRead(target);
  ASSERT_TRUE(read) << fault;
  EXPECT_EQ(read->Length(), 3);
  char bytes[8] = {};
  EXPECT_EQ(read->Read(bytes, sizeof bytes), 3);
  EXPECT_STREQ(bytes, "new");
  FileIdentity named, upper;
  std::string error;
  ASSERT_TRUE(files.Identify(target, &named, &error)) << error;
  ASSERT_TRUE(files.Identify(Utf8Path(u8"\u0395\u0399\u039a\u038c\u039d\u0391-\u76e4-\U0001F4BE.BIN"), &upper, &error))
      << error;
  EXPECT_TRUE(named == upper) << "names differ in case only";
}

// The file index, not the name: a hard link is the file; a file not made
// yet is its folder's real path and its name, in any case.
TEST_F(WinFiles, IdentityIsTheFileIndexOrTheRealPlace) {
  std::ofstream(fs::u8path(Utf8Path("a.bin"))) << "a";
  std::ofstream(fs::u8path(Utf8Path("b.bin"))) << "b";
  fs::create_hard_link(fs::u8path(Utf8Path("a.bin")), fs::u8path(Utf8Path("hard.bin")));
  fs::create_directory(fs::u8path(Utf8Path("sub")));
  const auto identity = [this](const std::string& name) {
    FileIdentity found;
    std::string error;
    EXPECT_TRUE(files.Identify(Utf8Path(name), &found, &error)) << name << ": " << error;
    return found;
  };
  EXPECT_TRUE(identity("a.bin").exists);
  EXPECT_TRUE(identity("a.bin") == identity("hard.bin"));
  EXPECT_TRUE(identity("a.bin") == identity("sub\\..\\A.BIN"));
  EXPECT_FALSE(identity("a.bin") == identity("b.bin"));
  EXPECT_FALSE(identity("new.bin").exists);
  EXPECT_TRUE(identity("new.bin") == identity("SUB\\..\\New.Bin"));
  EXPECT_FALSE(identity("new.bin") == identity("sub\\new.bin"));
  // The spellings Windows resolves to the same name: trailing dots and
  // spaces, mixed slashes, a path that skips the resolving.
  fs::path whole = fs::absolute(fs::u8path(Utf8Path("new.bin")));
  for (const char* same : {"new.bin.", "new.bin ", "sub/..\\new.bin"})
    EXPECT_TRUE(identity("new.bin") == identity(same)) << same;
  FileIdentity skipping;
  std::string error;
  ASSERT_TRUE(files.Identify("\\\\?\\" + whole.make_preferred().u8string(), &skipping, &error)) << error;
  EXPECT_TRUE(identity("new.bin") == skipping) << skipping.place;
  EXPECT_TRUE(LiesWithin(identity("sub\\new.bin"), identity("sub")));
  EXPECT_TRUE(LiesWithin(identity("sub\\new.bin"), identity(".")));
  EXPECT_FALSE(LiesWithin(identity("new.bin"), identity("sub")));
}

// Held by a share mode that keeps other writers out, and emptied only
// once held.
TEST_F(WinFiles, AFileOpenedAloneKeepsOtherWritersOut) {
  const std::string path = Utf8Path("trace.txt");
  std::ofstream(fs::u8path(path)) << "earlier";
  bool busy = false;
  std::string error;
  std::unique_ptr<IFile> first = OpenAlone(path, &busy, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(ReadText(fs::u8path(path)), "");
  ASSERT_TRUE(first->Write("live", 4) && first->Length() == 4);
  EXPECT_FALSE(OpenAlone(path, &busy, &error));
  EXPECT_TRUE(busy) << error;
  EXPECT_EQ(ReadText(fs::u8path(path)), "live") << "readers may share it";
  first.reset();
  EXPECT_TRUE(OpenAlone(path, &busy, &error)) << error;
}

// A trace may go to NUL, never to a port, which would be sent its text.
TEST_F(WinFiles, OfTheDevicesOnlyNulIsOpenedAlone) {
  bool busy = false;
  std::string error;
  EXPECT_TRUE(OpenAlone("NUL", &busy, &error)) << error;
  EXPECT_TRUE(OpenAlone(Utf8Path("nul.txt"), &busy, &error)) << error;
  for (const std::string& port : {std::string("COM1"), std::string("aux"), Utf8Path("com1.txt")}) {
    error.clear();
    EXPECT_FALSE(OpenAlone(port, &busy, &error));
    EXPECT_EQ(error.rfind(port + ": ", 0), 0u) << error;
  }
  EXPECT_TRUE(fs::is_empty(folder.Root()));
}

TEST_F(WinFiles, TemporaryFilesNeverOverwriteOneAnother) {
  const std::string target = Utf8Path("image.bin");
  std::vector<std::unique_ptr<IFile>> open;
  for (int i = 0; i < 40; ++i) {
    open.push_back(files.CreateTempNextTo(target));
    ASSERT_TRUE(open.back()) << fault;
    const std::string mark = std::to_string(i);
    ASSERT_TRUE(open.back()->Write(mark.data(), static_cast<std::uint32_t>(mark.size())));
  }
  for (int i = 0; i < 40; ++i) {
    const std::string path = open[i]->Path();
    ASSERT_TRUE(open[i]->Close());
    EXPECT_EQ(ReadText(fs::u8path(path)), std::to_string(i));
  }
}

TEST_F(WinFiles, AFolderIsRefusedWithItsName) {
  const std::string dir = Utf8Path("sub");
  fs::create_directory(fs::u8path(dir));
  EXPECT_FALSE(files.CreateTempNextTo(dir));
  EXPECT_EQ(fault, dir + ": is a folder, not a file");
  fault.clear();
  EXPECT_FALSE(files.OpenRead(dir));
  EXPECT_EQ(fault, dir + ": is a folder, not a file");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), fs::directory_iterator()), 1);
}

TEST_F(WinFiles, ANameWithACharacterWindowsRejectsIsToldByThatName) {
  for (const char* name : {"a<b.bin", "what?.bin", "a|b.bin"}) {
    const std::string target = Utf8Path(name);
    fault.clear();
    EXPECT_FALSE(files.CreateTempNextTo(target));
    EXPECT_EQ(fault.rfind(target + ": ", 0), 0u) << fault;
  }
  EXPECT_TRUE(fs::is_empty(folder.Root()));
}

}  // namespace
