// Encodings: a UTF-8 file stays as it is, any other is Windows-1252, whose code lines the editor
// sees in UTF-8 and which are written back in their own bytes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "environment/module_file.h"
#include "environment/module_file_error.h"
#include "environment/packed_lines.h"
#include "module_file_reads_back.h"

namespace environment {
namespace {

// A file counts as UTF-8 only if all its bytes are well-formed UTF-8. One bad sequence makes the
// whole file Windows-1252, even behind a UTF-8 byte order mark or in a hidden line.
TEST(ModuleFileEncoding, AFileThatIsNotUtf8IsWindows1252) {
  struct Case {
    const char* rule;
    std::string_view bytes;
    Encoding encoding;
  };
  const Case cases[] = {
      {"ASCII", "x = 1\r\n", Encoding::Utf8},
      {"two, three and four bytes", "x = \"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", Encoding::Utf8},
      {"a byte order mark", "\xEF\xBB\xBFx", Encoding::Utf8},
      {"a Latin-1 letter", "x = \"caf\xE9\"", Encoding::Windows1252},
      {"a lone continuation byte", "\x80", Encoding::Windows1252},
      {"an overlong form", "\xC0\xAF", Encoding::Windows1252},
      {"a surrogate", "\xED\xA0\x80", Encoding::Windows1252},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", Encoding::Windows1252},
      {"a sequence cut short at the end", "x\xE2\x82", Encoding::Windows1252},
      {"half a byte order mark", "\xEF\xBB", Encoding::Windows1252},
      {"a byte order mark, then Windows-1252", "\xEF\xBB\xBF\xE9", Encoding::Windows1252},
      {"only in a hidden line", "Attribute VB_Name = \"\xE9\"\nx\n", Encoding::Windows1252},
  };
  for (const Case& c : cases) {
    const ModuleFile file = ModuleFile::read(c.bytes);
    EXPECT_EQ(file.encoding(), c.encoding) << c.rule;
    // Whatever the encoding was taken to be, an unedited file is written with the bytes it was
    // read from.
    EXPECT_EQ(file.write(), c.bytes) << c.rule;
  }
}

TEST(ModuleFileEncoding, CodeLinesAreUtf8AndHiddenLinesKeepTheirBytes) {
  const ModuleFile file = ModuleFile::read(
      "Attribute VB_Description = \"R\xE9sum\xE9\"\r\n"
      "s = \"\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xFF\"\r\n");
  // Hidden lines are not converted: the letter is still the single byte 0xE9, where a code line
  // would show it as C3 A9.
  EXPECT_EQ(file.hiddenLines()[0].text, "Attribute VB_Description = \"R\xE9sum\xE9\"");
  // The undefined bytes stand for the C1 code points of the same value.
  EXPECT_EQ(file.codeLines()[0],
            "s = \"\xE2\x82\xAC\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC5\xB8\xC2\xA0\xC3\xBF\"");
}

TEST(ModuleFileEncoding, EveryByteGoesAndComesBack) {
  std::string bytes;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte != '\n' && byte != '\r') bytes += static_cast<char>(byte);
  }
  bytes = "x = \"\xE9\"\n" + bytes;
  ModuleFile file = ModuleFile::read(bytes);
  ASSERT_EQ(file.encoding(), Encoding::Windows1252);
  EXPECT_EQ(file.write(), bytes);
  // A line given back by the editor as it had it is written as it was read.
  const std::string line = file.codeLines()[1];
  file.replaceCodeLine(1, "");
  file.replaceCodeLine(1, line);
  EXPECT_EQ(file.write(), bytes);

  // Read into packed lines, where each byte beyond ASCII takes two or three in UTF-8.
  PackedLines lines;
  const ModuleFile packed = ModuleFile::read(bytes, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], line);
  EXPECT_EQ(packed.write(lines), bytes);
}

// Each byte of the upper controls' range against the character that the code page gives it, both
// ways: a round trip alone would pass with two characters swapped.
TEST(ModuleFileEncoding, Windows1252HighControlsMapByteForByte) {
  constexpr char16_t kExpected[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
  };
  const auto utf8 = [](char16_t c) {
    std::string out;
    if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
    return out;
  };
  for (int byte = 0x80; byte <= 0x9F; ++byte) {
    const std::string text = utf8(kExpected[byte - 0x80]);
    const std::string raw(1, static_cast<char>(byte));
    EXPECT_EQ(ModuleFile::read("\xE9\n" + raw + "\n").codeLines()[1], text) << "byte 0x" << std::hex << byte;
    ModuleFile file = ModuleFile::read("\xE9\nx\n");
    file.replaceCodeLine(1, text);
    EXPECT_EQ(file.write(), "\xE9\n" + raw + "\n") << "byte 0x" << std::hex << byte;
  }
}

TEST(ModuleFileEncoding, EditedLinesAreWrittenInTheFilesEncoding) {
  ModuleFile latin = ModuleFile::read("x = \"\xE9\"\r\ny\r\n");
  // Windows-1252 has both characters in its upper half: U+20AC is written as 0x80 and U+0153 as
  // 0x9C.
  latin.replaceCodeLine(1, "y = \"\xE2\x82\xAC \xC5\x93\"");  // euro sign, oe ligature
  latin.insertCodeLines(0, std::vector<std::string>{"' \xC3\xA0 faire"});
  EXPECT_EQ(latin.write(), "' \xE0 faire\r\nx = \"\xE9\"\r\ny = \"\x80 \x9C\"\r\n");

  ModuleFile utf8 = ModuleFile::read("x\ny\n");
  utf8.replaceCodeLine(1, "y = \"\xE4\xB8\xAD\"");
  EXPECT_EQ(utf8.write(), "x\ny = \"\xE4\xB8\xAD\"\n");
  EXPECT_TRUE(readsBack(utf8));
}

TEST(ModuleFileEncoding, ACharacterTheEncodingCannotHoldIsRefused) {
  struct Case {
    std::string_view file;
    std::string_view line2;
    std::string_view message;
    ModuleFileFailure failure;
    std::uint32_t value;  // the character or the byte, for the front ends' own wording
  };
  constexpr auto kNotIn1252 = ModuleFileFailure::LineNotInWindows1252;
  constexpr auto kNotUtf8 = ModuleFileFailure::LineNotUtf8;
  const Case cases[] = {
      {"\xE9\ny\n", "y = \"\xE4\xB8\xAD\"", "code line 2 holds U+4E2D, which Windows-1252 cannot hold", kNotIn1252,
       0x4E2D},
      {"\xE9\ny\n", "\xC2\x80", "code line 2 holds U+0080, which Windows-1252 cannot hold", kNotIn1252, 0x80},
      {"\xE9\ny\n", "\xF0\x9F\x98\x80", "code line 2 holds U+1F600, which Windows-1252 cannot hold", kNotIn1252,
       0x1F600},
      {"\xE9\ny\n", "\xE9", "code line 2 holds the byte 0xE9, which is not UTF-8", kNotUtf8, 0xE9},
      {"x\ny\n", "caf\xE9", "code line 2 holds the byte 0xE9, which is not UTF-8", kNotUtf8, 0xE9},
  };
  for (const Case& c : cases) {
    ModuleFile file = ModuleFile::read(c.file);
    file.replaceCodeLine(1, c.line2);
    try {
      file.write();
      ADD_FAILURE() << c.message;
    } catch (const ModuleFileError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
      EXPECT_EQ(error.file(), "");
      EXPECT_EQ(error.failure(), c.failure);
      EXPECT_EQ(error.details().line, 2u);
      EXPECT_EQ(error.details().value, c.value);
    }
  }
}

TEST(ModuleFileEncoding, AByteOrderMarkAtTheTopIsLookedForInTheFilesEncoding) {
  // In Windows-1252 the three bytes are the letters U+00EF U+00BB U+00BF.
  const std::string_view letters =
      "\xC3\xAF\xC2\xBB\xC2\xBF"
      "x";
  ModuleFile latin = ModuleFile::read("a\n\xE9\n");
  // Written in Windows-1252, the three letters become the bytes EF BB BF at the very top, which
  // would be read as a byte order mark. The blank in front prevents that.
  EXPECT_EQ(latin.repairedCodeLine(0, letters), std::string(" ").append(letters));
  EXPECT_EQ(latin.repairedCodeLine(0, "\xEF\xBB\xBFx"), "\xEF\xBB\xBFx");  // written, it fails
  ModuleFile utf8 = ModuleFile::read("a\nb\n");
  // In UTF-8 the same letters take six bytes, which are no byte order mark, so nothing is added.
  EXPECT_EQ(utf8.repairedCodeLine(0, letters), letters);
}

}  // namespace
}  // namespace environment
