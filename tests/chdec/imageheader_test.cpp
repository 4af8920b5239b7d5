// SPDX-License-Identifier: MIT
#include "chdec/imageheader.h"

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "tests/support/fakefeedback.h"
#include "tests/support/memoryfiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file of `length` bytes holding an image header with word counts n1 and
// n2 (the second only when the file reaches it), `fill` everywhere else.
Bytes File(std::uint16_t n1, std::uint16_t n2, std::size_t length, std::uint8_t fill = 0x00,
           std::uint8_t marker5 = 0x41, std::uint8_t marker6 = 0x80) {
  // At least 7 bytes are allocated so that the writes at offsets 3 to 6 stay in bounds even for a
  // shorter file; the resize below then cuts it to the wanted length.
  Bytes f(std::max<std::size_t>(length, 7), fill);
  bytes::PutU16be(f.data() + 3, n1);
  f[5] = marker5;
  f[6] = marker6;
  // The second count follows 2 * n1 bytes after offset 7. With n1 = 16 it lies at 39 and 40, so a
  // 40-byte file cannot hold it and gets no second count.
  const std::size_t b = 2u * n1 + 7;
  if (b + 2 <= f.size()) bytes::PutU16be(f.data() + b, n2);
  f.resize(length);
  return f;
}

// Copies everything a case compares, so nothing refers to the file or the feedback once Check has
// returned.
struct Outcome {
  ChDecHeaderVerdict verdict;
  std::uint32_t length;
  std::vector<std::string> messages;
  Bytes pages;
  std::string detail;  // under the last message
};

Outcome Check(const Bytes& content, MemoryFileSystem& files) {
  FakeFeedback feedback;
  files.files["image.bin"] = content;
  auto file = files.OpenRead("image.bin");
  const ChDecImage image = ChDecImageCheck(feedback, *file);
  std::vector<std::string> messages;
  for (const MessageRecord& m : feedback.messages) messages.push_back(Described(m));
  return {image.header.verdict, image.header.imageLength, messages, image.pages,
          feedback.messages.empty() ? "" : feedback.messages.back().detail};
}

const char* const kBadBytes = "The file format is not valid [Bad bytes/information]";
const char* const kBadLength = "The file format is not valid [Bad length/information]";

TEST(ChDecImageHeader, LengthAndRejections) {
  using V = ChDecHeaderVerdict;
  // Built by hand rather than with File, as a check on that helper: 0x0010 at offset 3 is 16 words
  // and 0x0100 at offset 39 is 256 words, so the image takes 2 * 16 + 2 * 256 + 11 = 555 bytes, or
  // nine pages of 64.
  Bytes worked(555, 0x00);
  worked[4] = 0x10, worked[5] = 0x41, worked[6] = 0x80, worked[39] = 0x01, worked[40] = 0x00;
  struct Case {
    const char* name;
    Bytes file;
    V verdict;
    std::uint32_t length;
    const char* message;
  };
  // The limit falls between the third and fourth rows: 32000 + 756 + 11 = 32767 is accepted, and
  // one more word gives 32769. A file may be longer than its image, but not shorter: counts 16 and
  // 0 need 43 bytes, so 41 are too few. Wrong markers win over impossible lengths.
  const Case cases[] = {
      {"empty blocks", File(0, 0, 11), V::Accepted, 11, nullptr},
      {"worked example: nine pages", worked, V::Accepted, 555, nullptr},
      {"longest image", File(16000, 378, 32767), V::Accepted, 32767, nullptr},
      {"one word too long", File(16000, 379, 32769), V::BadLength, 0, kBadLength},
      {"largest counts", File(0xFFFF, 0xFFFF, 131081), V::BadLength, 0, kBadLength},
      {"free bytes may hold anything", File(2, 3, 21, 0xFF), V::Accepted, 21, nullptr},
      {"file longer than the image", File(2, 3, 4000, 0x41), V::Accepted, 21, nullptr},
      {"markers swapped, lengths not looked at", File(0xFFFF, 0, 9, 0, 0x80, 0x41), V::BadBytes, 0, kBadBytes},
      {"only the first marker byte", File(0, 0, 11, 0, 0x41, 0x00), V::BadBytes, 0, kBadBytes},
      {"ends before offset 7", File(0, 0, 6), V::BadBytes, 0, kBadBytes},
      {"empty file", Bytes{}, V::BadBytes, 0, kBadBytes},
      {"ends before the second length", File(16, 0, 40), V::BadLength, 0, kBadLength},
      {"ends right after the second length", File(16, 0, 41), V::BadLength, 0, kBadLength},
      {"one byte shorter than its image", File(16, 256, 554), V::BadLength, 0, kBadLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files;
    const Outcome o = Check(c.file, files);
    EXPECT_EQ(o.verdict, c.verdict);
    EXPECT_EQ(o.length, c.length);
    // An accepted image must show no message at all, and a rejected one exactly one.
    EXPECT_EQ(o.messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
}

TEST(ChDecImageHeader, AFileThatCannotBeReadIsReportedAsSuch) {
  struct Case {
    const char* name;
    void (*fault)(MemoryFileSystem&);
    const char* detail;  // under the text: why
  };
  // The content is a valid 555-byte image, so the fault alone can cause the verdict. In the last
  // row the file claims one byte more than it holds, hence 555 of 556.
  const Case cases[] = {
      {"length", [](MemoryFileSystem& f) { f.failLength = true; }, "image.bin: Input/output error"},
      {"seek", [](MemoryFileSystem& f) { f.failSeek = true; }, "image.bin: Input/output error"},
      {"first read", [](MemoryFileSystem& f) { f.failReadAfter = 0; }, "image.bin: Input/output error"},
      {"a file that shrank while read", [](MemoryFileSystem& f) { f.extraLength = 1; },
       "image.bin: the file ended after 555 of 556 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files;
    c.fault(files);
    const Outcome o = Check(File(16, 256, 555), files);
    EXPECT_EQ(o.verdict, ChDecHeaderVerdict::Unreadable);
    EXPECT_EQ(o.messages, std::vector<std::string>{"File can't be read [/error]"});
    EXPECT_EQ(o.detail, c.detail);
  }
}

TEST(ChDecImageHeader, TheImageIsReadWholeInWholePagesOnce) {
  struct Case {
    std::size_t fileLength;
    std::uint16_t n1, n2;
    std::size_t pages;
  };
  // The last page holds the file's bytes as far as it reaches, then 0xFF.
  for (const Case c :
       {Case{11, 0, 0, 64}, Case{100, 0, 43, 128}, Case{200, 27, 0, 128}, Case{40000, 16000, 378, 32768}}) {
    SCOPED_TRACE(c.fileLength);
    // The fill 0x5C differs from the 0xFF padding, so bytes taken from the file can be told from
    // padding. The page count follows the image length, not the file length: counts 0 and 43 give
    // 97 bytes, hence 128 bytes of pages, where 97 to 99 still come from the 100-byte file and 100
    // to 127 are 0xFF.
    Bytes file = File(c.n1, c.n2, c.fileLength, 0x5C);
    MemoryFileSystem files;
    // One read: a fault after it reaches nothing.
    files.failReadAfter = 1;
    const Outcome o = Check(file, files);
    ASSERT_EQ(o.verdict, ChDecHeaderVerdict::Accepted);
    // Fatal, because the loop below takes its bounds from this size.
    ASSERT_EQ(o.pages.size(), c.pages);
    for (std::size_t i = 0; i < o.pages.size(); ++i) ASSERT_EQ(o.pages[i], i < file.size() ? file[i] : 0xFF) << i;
  }
}

}  // namespace
