// The marked form of paths GBK cannot write: what is inside the marks, and where they end.
#include "platform/marked_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MarkedPathTest, TheMarkedPartComesBackAsItWent) {
  struct Case {
    std::string head;
    std::string tail;
  };
  const Case cases[] = {
      {"/home/j\xC3\xB6rg", ""},
      {"/home/j\xC3\xB6rg", "\\tool\\\xB8\xFC\xD0\xC2"},
      {"C:/Users/\xEA\xB2\x8C\xEC\x9E\x84", "\\game"},
      // Bytes a native name may hold that would read as a separator, the mark or its escape.
      {"/a\\b/\xFE\xFF/x\xFE"
       "1",
       "\\y"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string path = EncodeMarkedPath(c.head, c.tail);
    SCOPED_TRACE(path);
    EXPECT_EQ(MarkedPartLength(path), path.size() - c.tail.size());
    // Nothing in the marked part that a search for a separator or the closing mark would find.
    const std::string marked = path.substr(1, path.size() - c.tail.size() - 2);
    EXPECT_EQ(marked.find_first_of("\\\xFF"), std::string::npos);
    std::string head;
    std::string_view tail;
    ASSERT_TRUE(DecodeMarkedPath(path, &head, &tail));
    EXPECT_EQ(head, c.head);
    EXPECT_EQ(tail, c.tail);
  }
}

TEST(MarkedPathTest, OnlyAClosedMarkAtTheStartMarksAPath) {
  struct Case {
    const char* path;
    size_t length;
  };
  const Case cases[] = {
      {"\xFF/a\xFF\\b", 4}, {"\xFF/a\xFF", 4}, {"\xFF\\a", 0},        {"\xFF", 0},
      {"a\xFF/b\xFF", 0},   {"/home/a", 0},    {"\xB8\xFC\\\xFF", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkedPartLength(c.path), c.length) << c.path;
    std::string head;
    std::string_view tail;
    EXPECT_EQ(DecodeMarkedPath(c.path, &head, &tail), c.length > 0) << c.path;
  }
}

// Names with a '!' stand for names GBK cannot write; the rest convert by upper-casing.
bool WithoutBang(std::string_view name) { return name.find('!') == std::string_view::npos; }
std::string Upper(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return out;
}

TEST(MarkedPathTest, TheMarkedPartEndsWithTheLastNameGbkCannotWrite) {
  struct Case {
    const char* native;
    const char* head;
    const char* tail;
  };
  const Case cases[] = {
      {"/home/j!rg", "/home/j!rg", ""},  {"/home/j!rg/games/tool", "/home/j!rg", "\\GAMES\\TOOL"},
      {"/a!/b/c!/d", "/a!/b/c!", "\\D"}, {"/home/j!rg/", "/home/j!rg", "\\"},
      {"C:/x!/y", "C:/x!", "\\Y"},       {"tool!", "tool!", ""},
  };
  for (const Case& c : cases) {
    const std::string path = MarkedPathFromNative(c.native, &WithoutBang, &Upper);
    std::string head;
    std::string_view tail;
    ASSERT_TRUE(DecodeMarkedPath(path, &head, &tail)) << c.native;
    EXPECT_EQ(head, c.head) << c.native;
    EXPECT_EQ(tail, c.tail) << c.native;
  }
}

TEST(MarkedPathTest, SplitsAtTheLastSeparatorThatIsNoPartOfACharacter) {
  const struct {
    std::string path;
    bool splits;
    std::string folder;
    std::string name;
  } cases[] = {
      // 0x95 0x5C is one character; the separator before it is the last one.
      {"C:\\Games\\\x95\\.exe", true, "C:\\Games", "\x95\\.exe"},
      {"C:\\\x95\\\\tool.exe", true, "C:\\\x95\\", "tool.exe"},
      {"/games/tool/mendwell", true, "/games/tool", "mendwell"},
      {"mendwell", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string folder;
    std::string name;
    EXPECT_EQ(SplitAfterMarkedPart(c.path, &folder, &name), c.splits) << c.path;
    if (!c.splits) continue;
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

}  // namespace
