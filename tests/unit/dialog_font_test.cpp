// The host's change of dialog 2003's font, where a system lacks the template's own: the template
// the dialog manager then reads is the program's in every other respect.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/DialogFont.h"
#include "platform/soft/user/dialog_template.h"
#include "platform/win.h"
#include "res/resource.h"

namespace {

std::vector<unsigned char> dialogTemplate() {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), RT_DIALOG);
  if (!found) return {};
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
  return {bytes, bytes + SizeofResource(nullptr, found)};
}

TEST(DialogFont, TheTemplateNamesItsJapaneseFace) {
  const std::vector<unsigned char> bytes = dialogTemplate();
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(typefaceOf(bytes.data(), bytes.size()), u"ＭＳ Ｐゴシック");
}

// Faces of every length modulo 2 units move the controls by 0 or 4 bytes either way.
TEST(DialogFont, AnotherFaceLeavesEverythingElseAsItWas) {
  const std::vector<unsigned char> bytes = dialogTemplate();
  const std::optional<DialogTemplate> original = parseDialogTemplate(bytes.data(), bytes.size());
  ASSERT_TRUE(original);
  for (const std::u16string face : {u"IPAPGothic", u"Yu Gothic UI", u"Meiryo UI", u"MS UI Gothic",
                                    u"A", u"", u"ＭＳ Ｐゴシック"}) {
    const std::vector<unsigned char> changed = withTypeface(bytes.data(), bytes.size(), face);
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(typefaceOf(changed.data(), changed.size()), face);
    std::optional<DialogTemplate> read = parseDialogTemplate(changed.data(), changed.size());
    ASSERT_TRUE(read) << changed.size();
    EXPECT_EQ(read->typeface, utf8FromUtf16(face));
    read->typeface = original->typeface;
    EXPECT_EQ(*read, *original) << utf8FromUtf16(face);
  }
  EXPECT_EQ(withTypeface(bytes.data(), bytes.size(), u"ＭＳ Ｐゴシック"), bytes);
}

TEST(DialogFont, BytesThatAreNoTemplateWithAFontGiveNothing) {
  const std::vector<unsigned char> bytes = dialogTemplate();
  ASSERT_GT(bytes.size(), 100u);
  std::vector<unsigned char> withoutFont = bytes;
  withoutFont[12] &= ~0x40;  // DS_SETFONT in the low byte of the style
  std::vector<unsigned char> oldFormat = bytes;
  oldFormat[2] = 0;  // no longer the extended template's signature
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"the header only", {bytes.begin(), bytes.begin() + 26}},
      {"cut inside the caption", {bytes.begin(), bytes.begin() + 40}},
      {"cut inside the typeface", {bytes.begin(), bytes.begin() + 70}},
      {"no DS_SETFONT", withoutFont},
      {"not the extended format", oldFormat},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typefaceOf(c.bytes.data(), c.bytes.size()), u"") << c.name;
    EXPECT_TRUE(withTypeface(c.bytes.data(), c.bytes.size(), u"IPAPGothic").empty()) << c.name;
  }
}

}  // namespace
