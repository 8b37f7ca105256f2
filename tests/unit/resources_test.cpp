// The resource reader on the image that tests/unit/resources/test.rc compiles to.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win.h"

namespace {

// The data of a resource, or "missing".
std::string dataOf(LPCSTR name, LPCSTR type) {
  HRSRC found = FindResourceA(nullptr, name, type);
  if (!found) return "missing";
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  return std::string(bytes, SizeofResource(nullptr, found));
}

}  // namespace

TEST(Resources, AreFoundByNumberOrNameAndTypeAsOnWindows) {
  const std::string words = std::string("\1\0\2\0\3\0", 6);  // RCDATA numbers are 16-bit
  struct Case {
    const char* name;
    LPCSTR resource;
    LPCSTR type;
    std::string data;
  };
  const Case cases[] = {
      {"by number", MAKEINTRESOURCEA(101), MAKEINTRESOURCEA(10), std::string("hello\0", 6)},
      {"number as #text", "#101", MAKEINTRESOURCEA(10), std::string("hello\0", 6)},
      {"by name", "ID_THING", MAKEINTRESOURCEA(10), words},
      {"names without regard to case", "id_Thing", MAKEINTRESOURCEA(10), words},
      {"a type of its own", MAKEINTRESOURCEA(7), "pictures", "seven"},
      {"missing number", MAKEINTRESOURCEA(102), MAKEINTRESOURCEA(10), "missing"},
      {"missing name", "ID_OTHER", MAKEINTRESOURCEA(10), "missing"},
      {"right name, wrong type", MAKEINTRESOURCEA(7), RT_BITMAP, "missing"},
      {"a name is not a number", "101", MAKEINTRESOURCEA(10), "missing"},
  };
  for (const Case& c : cases) EXPECT_EQ(dataOf(c.resource, c.type), c.data) << c.name;
  // Strings live in blocks of sixteen: string 1 is the second of block 1.
  EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(1), RT_STRING), nullptr);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

// A name is told from a number by its address, as on Windows, where nothing lies in the first
// 64 KiB: so wherever a program keeps a name, in its data, on its stack or on its heap, it must
// lie above them on every target.
TEST(Resources, ANameIsNeverTakenForANumberWhereverItLies) {
  static const char inData[] = "ID_THING";
  char onStack[sizeof inData];
  std::memcpy(onStack, inData, sizeof inData);
  const std::string onHeap(std::string(inData) + std::string(40, '\0'));
  const std::string words = std::string("\1\0\2\0\3\0", 6);
  for (const char* name : {"ID_THING", inData, static_cast<const char*>(onStack), onHeap.c_str()}) {
    EXPECT_FALSE(IS_INTRESOURCE(name)) << static_cast<const void*>(name);
    EXPECT_EQ(dataOf(name, MAKEINTRESOURCEA(10)), words) << static_cast<const void*>(name);
  }
}

TEST(Resources, AnEntryThatOverrunsTheImageIsNotRead) {
  // A valid image cut short inside its second entry, then an intact image again.
  static const unsigned char image[] = {
      0, 0, 0, 0, 32, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0,  // the empty first entry
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0xFF, 0, 0, 0, 32, 0, 0, 0, 0xFF, 0xFF, 10, 0, 0xFF, 0xFF, 5, 0};  // claims 255 bytes
  const ResourceImage program = registerResourceImage({image, sizeof image});
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(10)), nullptr);
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(101), MAKEINTRESOURCEA(10)), nullptr);
  registerResourceImage(program);
  EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(101), MAKEINTRESOURCEA(10)), nullptr);
}

TEST(Resources, AHeaderNotPaddedToFourBytesEndsTheReading) {
  // The second entry's 34-byte header would start its data, a bitmap, two bytes off alignment.
  alignas(4) static const unsigned char image[] = {
      0, 0, 0, 0, 32, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0,  // the empty first entry
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      4, 0, 0, 0, 34, 0, 0, 0, 0xFF, 0xFF, 2, 0, 0xFF, 0xFF, 101, 0,  // RT_BITMAP 101
      0, 0, 0, 0, 0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      40, 0, 0, 0};
  const ResourceImage program = registerResourceImage({image, sizeof image});
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(101), RT_BITMAP), nullptr);
  registerResourceImage(program);
  EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(101), RT_BITMAP), nullptr);
}
