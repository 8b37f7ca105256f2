// Dialog 2003 as the program carries it: the compiled template of res/zof.rc, read from the
// embedded resources, holds every control with its id, class, styles, text and place.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/soft/user/dialog_styles.h"
#include "platform/soft/user/dialog_template.h"
#include "platform/win.h"
#include "res/resource.h"
#include "settings/SettingsTable.h"

namespace {

// Returns the raw template of dialog 2003, or null when the resource is not found, in which case
// `size` keeps the caller's value. The bytes belong to the loaded resource, so callers must not
// free them.
const unsigned char* dialogBytes(DWORD& size) {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), RT_DIALOG);
  if (!found) return nullptr;
  size = SizeofResource(nullptr, found);
  return static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
}

// Puts a little-endian number together byte by byte, so neither the alignment of `p` nor the byte
// order of the host matters. Four bytes must be readable.
DWORD read32(const unsigned char* p) {
  // The top byte is made a DWORD before the shift, since 0x80 << 24 would reach the sign bit of an
  // int. The dialog's style needs this: C0 00 C8 80 gives 0x80C800C0.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24;
}

// The control styles, as the resource script names them.
constexpr DWORD child = WS_CHILD | WS_VISIBLE, staticEdge = WS_EX_STATICEDGE;
// WS_BORDER and ES_AUTOHSCROLL do not show in the classified controls, so this table is where they
// are held.
constexpr DWORD numberEdit = child | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL | ES_RIGHT;
// WS_GROUP on the first button of a row parts it from the buttons before it; without it, choosing
// a speed would clear the choice in another row.
constexpr DWORD firstRadio = child | WS_GROUP | BS_AUTORADIOBUTTON;
constexpr DWORD radio = child | BS_AUTORADIOBUTTON;
constexpr DWORD defaultButton = child | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD button = child | WS_TABSTOP | BS_PUSHBUTTON;
// Differs from `label` by lacking SS_CENTERIMAGE, so its text stands at the top of its rectangle.
constexpr DWORD text = child | WS_GROUP | SS_LEFT;
constexpr DWORD icon = child | SS_ICON;
constexpr DWORD label = child | WS_GROUP | SS_LEFT | SS_CENTERIMAGE;
// Carries no WS_GROUP, so a box continues the group of the control before it.
constexpr DWORD groupBox = child | BS_GROUPBOX;

// A row of the table below. Parsed texts are compared as UTF-8, so this source must be saved as
// UTF-8 too.
struct Expected {
  int id;
  const char* className;
  DWORD style;
  DWORD extendedStyle;
  const char* text;
  // In dialog units, as the resource script gives them, not in pixels.
  short x, y, width, height;
};

// Rows are matched by position, because 18 of the 38 share the id IDC_STATIC. The order is also
// the tab order, so sorting the rows would break the test. Widths of characters matter in the
// texts: the Cancel button is in half-width katakana.
const Expected controls[38] = {
    {IDC_LINE_NUM, "EDIT", numberEdit, 0, "", 71, 33, 40, 12},
    {IDC_LINE_DIST, "EDIT", numberEdit, 0, "", 71, 51, 40, 12},
    {IDC_CIRCLE_NUM, "EDIT", numberEdit, 0, "", 186, 33, 40, 12},
    {IDC_BACK_SHORE, "BUTTON", firstRadio, 0, "海", 17, 116, 23, 10},
    {IDC_BACK_SPACE, "BUTTON", radio, 0, "宇宙", 46, 116, 30, 10},
    {IDC_BACK_EARTH, "BUTTON", radio, 0, "大地", 80, 116, 30, 10},
    {IDC_BACK_RANDOM, "BUTTON", radio, 0, "ランダム", 138, 116, 41, 10},
    {IDC_FIRE_SPEED_1, "BUTTON", firstRadio, 0, "1 (速)", 71, 149, 33, 10},
    {IDC_FIRE_SPEED_2, "BUTTON", radio, 0, "2", 71, 160, 19, 10},
    {IDC_FIRE_SPEED_3, "BUTTON", radio, 0, "3 (遅)", 71, 172, 33, 10},
    {IDC_GSTAR_SPEED_1, "BUTTON", firstRadio, 0, "1 (速)", 71, 208, 33, 10},
    {IDC_GSTAR_SPEED_2, "BUTTON", radio, 0, "2", 71, 220, 19, 10},
    {IDC_GSTAR_SPEED_3, "BUTTON", radio, 0, "3 (遅)", 71, 232, 33, 10},
    {IDC_GSTAR_NUM, "EDIT", numberEdit, 0, "", 71, 248, 40, 12},
    {IDC_STAR_SPEED_1, "BUTTON", firstRadio, 0, "1 (速)", 186, 149, 33, 10},
    {IDC_STAR_SPEED_2, "BUTTON", radio, 0, "2", 186, 161, 19, 10},
    {IDC_STAR_SPEED_3, "BUTTON", radio, 0, "3 (遅)", 186, 173, 33, 10},
    {IDC_STAR_NUM, "EDIT", numberEdit, 0, "", 186, 189, 40, 12},
    {IDOK, "BUTTON", defaultButton, staticEdge, "OK", 126, 282, 50, 14},
    {IDCANCEL, "BUTTON", button, staticEdge, "ｷｬﾝｾﾙ", 188, 282, 50, 14},
    {IDC_STATIC, "STATIC", text, 0, "screen saver Ver.3.1", 152, 235, 60, 8},
    {IDC_STATIC, "STATIC", icon, 0, "ID_APP", 126, 233, 20, 20},
    {IDC_STATIC, "STATIC", label, 0, "線の数", 21, 33, 22, 12},
    {IDC_STATIC, "BUTTON", groupBox, 0, "線", 11, 19, 108, 56},
    {IDC_STATIC, "STATIC", label, 0, "線の間隔", 21, 51, 28, 12},
    {IDC_STATIC, "BUTTON", groupBox, 0, "円", 126, 19, 107, 56},
    {IDC_STATIC, "STATIC", label, 0, "円の数", 137, 33, 22, 12},
    {IDC_STATIC, "BUTTON", groupBox, 0, "幾何学模様", 7, 7, 231, 74},
    {IDC_STATIC, "BUTTON", groupBox, 0, "背景", 7, 88, 231, 185},
    {IDC_STATIC, "BUTTON", groupBox, 0, "海", 11, 137, 108, 55},
    {IDC_STATIC, "STATIC", label, 0, "炎の点滅速度", 21, 160, 42, 8},
    {IDC_STATIC, "BUTTON", groupBox, 0, "宇宙", 126, 137, 107, 72},
    {IDC_STATIC, "STATIC", label, 0, "星の点滅速度", 137, 161, 42, 8},
    {IDC_STATIC, "STATIC", label, 0, "星の数", 137, 189, 22, 12},
    {IDC_STATIC, "BUTTON", groupBox, 0, "種類", 11, 102, 222, 31},
    {IDC_STATIC, "BUTTON", groupBox, 0, "大地", 11, 196, 107, 72},
    {IDC_STATIC, "STATIC", label, 0, "星の点滅速度", 22, 220, 42, 8},
    {IDC_STATIC, "STATIC", label, 0, "星の数", 22, 248, 22, 12},
};

// Reads the header twice, first by hand at fixed offsets and then through parseDialogTemplate(),
// so that an error in the parser cannot hide one in the bytes.
TEST(DialogTemplate, HeaderIsThatOfAnExtendedModalDialogWithoutMenuOrClass) {
  DWORD size = 0;
  const unsigned char* bytes = dialogBytes(size);
  ASSERT_NE(bytes, nullptr) << "no dialog 2003 in the resources";
  // The fixed part of the header takes 26 bytes, up to the end of the place at offset 18. It is an
  // ASSERT because the reads below depend on it.
  ASSERT_GE(size, 26u);
  // dlgVer 1 and signature 0xFFFF mark DLGTEMPLATEEX; then help id, extended style and style.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 1);
  EXPECT_EQ(bytes[2] | bytes[3] << 8, 0xFFFF);
  EXPECT_EQ(read32(bytes + 8), 0u) << "extended style";
  EXPECT_EQ(read32(bytes + 12), 0x80C800C0u) << "WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT";
  // The line above pins the number itself; this one pins that the constants of the platform
  // headers add up to it.
  EXPECT_EQ(read32(bytes + 12), WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
  EXPECT_EQ(bytes[16] | bytes[17] << 8, 38) << "controls";
  // x, y, cx, cy, then a menu field and a class field that are empty strings.
  const unsigned char place[8] = {0, 0, 0, 0, 245, 0, 0x2F, 0x01};
  // Four 16-bit numbers, low byte first: 0x2F, 0x01 is 0x012F, which is 303.
  EXPECT_EQ(std::memcmp(bytes + 18, place, 8), 0) << "(0, 0), 245 x 303";
  const unsigned char noMenuNoClass[4] = {0, 0, 0, 0};
  // Two 16-bit zeros, one for each field. A name in either would push the caption away from offset
  // 30, which the checks below count on.
  EXPECT_EQ(std::memcmp(bytes + 26, noMenuNoClass, 4), 0);
  // The caption follows as UTF-16.
  const char16_t caption[] = u"Screen saver";
  // Twelve letters and the terminator make 26 bytes. Including the terminator shows that the
  // caption ends there. Comparing memory like this needs a little-endian host.
  ASSERT_GE(size, 30 + sizeof caption);
  EXPECT_EQ(std::memcmp(bytes + 30, caption, sizeof caption), 0);

  // From here on the parser's view of the same bytes is checked, with its strings in UTF-8.
  const auto dialog = parseDialogTemplate(bytes, size);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->caption, "Screen saver");
  EXPECT_EQ(dialog->menu, "");
  EXPECT_EQ(dialog->className, "");
  EXPECT_EQ(dialog->pointSize, 9);
  EXPECT_EQ(dialog->weight, 0);
  EXPECT_EQ(dialog->italic, 0);
  EXPECT_EQ(dialog->charset, 1) << "DEFAULT_CHARSET";
  EXPECT_EQ(dialog->typeface, "ＭＳ Ｐゴシック");
  // The face is UTF-16 in the resource: full-width letters and katakana, not CP932 bytes.
  const char16_t face[] = u"ＭＳ Ｐゴシック";
  // After the caption come the point size and the weight with two bytes each, then italic and
  // charset with one each: 6 in all. So the face starts at 30 + 26 + 6 = 62.
  const std::size_t faceAt = 30 + sizeof caption + 6;
  ASSERT_GE(size, faceAt + sizeof face);
  EXPECT_EQ(std::memcmp(bytes + faceAt, face, sizeof face), 0);
}

TEST(DialogTemplate, HoldsTheThirtyEightControlsInTabOrder) {
  DWORD size = 0;
  const unsigned char* bytes = dialogBytes(size);
  ASSERT_NE(bytes, nullptr);
  const auto dialog = parseDialogTemplate(bytes, size);
  ASSERT_TRUE(dialog);
  // Must stop the test on a mismatch, as the loop indexes both lists up to 38.
  ASSERT_EQ(dialog->controls.size(), 38u);
  for (std::size_t i = 0; i < 38; ++i) {
    const Expected& want = controls[i];
    const DialogTemplateControl& got = dialog->controls[i];
    // The id alone would not tell the statics apart, so the trace also gives the position, counted
    // from 1.
    SCOPED_TRACE("control #" + std::to_string(i + 1) + " (id " + std::to_string(want.id) + ")");
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.className, want.className);
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ(got.extendedStyle, want.extendedStyle);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    // Zero for the whole dialog, which is why the table has no column for it.
    EXPECT_EQ(got.helpId, 0u);
  }
}

// Finds the shortest length that still parses by cutting off one byte at a time until the parser
// refuses, then requires a refusal at the lengths below it as well.
TEST(DialogTemplate, TruncatedBytesAreRefusedAtEveryLength) {
  DWORD size = 0;
  const unsigned char* bytes = dialogBytes(size);
  ASSERT_NE(bytes, nullptr);
  // The last control's text ends a few bytes before the resource does (creation data, padding).
  std::size_t shortest = size;
  while (shortest > 0 && parseDialogTemplate(bytes, shortest - 1)) --shortest;
  // Allows at most 7 bytes of tail that the parser can do without; a larger gap would mean that it
  // accepts a template with real content cut off.
  EXPECT_GT(shortest, size - 8);
  // The search above stopped at the first refusal, so it says nothing of still shorter lengths.
  // This loop covers them, down to 0 bytes.
  for (std::size_t length = 0; length < shortest; ++length)
    EXPECT_FALSE(parseDialogTemplate(bytes, length)) << length << " bytes";
}

// The numbers the compiled resources have always held. A name given another number would change
// the template's bytes or a bitmap's id, which must stay as they are; the rest of the tree uses
// only the names.
TEST(ResourceIds, TheNamesKeepTheirNumbers) {
  struct Case {
    const char* name;
    int id;
    // Written out as a literal, so that changing a definition in resource.h cannot change both
    // sides of the comparison.
    int number;
  };
  // Equal numbers are no clash where the kinds differ: IDS_DESCRIPTION is a string and IDOK a
  // button, and both are 1.
  const Case cases[] = {
      {"IDS_DESCRIPTION", IDS_DESCRIPTION, 1},
      {"DLG_SCRNSAVECONFIGURE", DLG_SCRNSAVECONFIGURE, 2003},
      {"IDB_BONFIRE_BRIGHT", IDB_BONFIRE_BRIGHT, 101},
      {"IDB_BONFIRE_MEDIUM", IDB_BONFIRE_MEDIUM, 102},
      {"IDB_BONFIRE_DARK", IDB_BONFIRE_DARK, 103},
      {"IDB_CHICK_1", IDB_CHICK_1, 104},
      {"IDB_CHICK_2", IDB_CHICK_2, 105},
      {"IDB_CHICK_3", IDB_CHICK_3, 106},
      {"IDB_CHICK_4", IDB_CHICK_4, 107},
      {"IDB_WALL", IDB_WALL, 111},
      {"IDB_PLANET", IDB_PLANET, 112},
      {"IDB_VISITOR", IDB_VISITOR, 113},
      {"IDC_LINE_NUM", IDC_LINE_NUM, 1000},
      {"IDC_LINE_DIST", IDC_LINE_DIST, 1001},
      {"IDC_CIRCLE_NUM", IDC_CIRCLE_NUM, 1003},
      {"IDC_STAR_NUM", IDC_STAR_NUM, 1004},
      {"IDC_GSTAR_NUM", IDC_GSTAR_NUM, 1005},
      {"IDC_FIRE_SPEED_1", IDC_FIRE_SPEED_1, 1006},
      {"IDC_FIRE_SPEED_2", IDC_FIRE_SPEED_2, 1007},
      {"IDC_FIRE_SPEED_3", IDC_FIRE_SPEED_3, 1008},
      {"IDC_STAR_SPEED_1", IDC_STAR_SPEED_1, 1009},
      {"IDC_STAR_SPEED_2", IDC_STAR_SPEED_2, 1010},
      {"IDC_STAR_SPEED_3", IDC_STAR_SPEED_3, 1011},
      {"IDC_BACK_SHORE", IDC_BACK_SHORE, 1012},
      {"IDC_BACK_SPACE", IDC_BACK_SPACE, 1013},
      {"IDC_BACK_RANDOM", IDC_BACK_RANDOM, 1014},
      {"IDC_BACK_EARTH", IDC_BACK_EARTH, 1015},
      {"IDC_GSTAR_SPEED_1", IDC_GSTAR_SPEED_1, 1016},
      {"IDC_GSTAR_SPEED_2", IDC_GSTAR_SPEED_2, 1017},
      {"IDC_GSTAR_SPEED_3", IDC_GSTAR_SPEED_3, 1018},
      {"IDOK", IDOK, 1},
      {"IDCANCEL", IDCANCEL, 2},
      {"IDC_STATIC", IDC_STATIC, -1},
  };
  // EXPECT rather than ASSERT, so one run reports the names that have moved together.
  for (const Case& c : cases) EXPECT_EQ(c.id, c.number) << c.name;
}

// Shared edges count as inside, so a control encloses itself. For example, the box at 11, 19 of
// size 108 x 56 reaches to 119, 75 and holds the edit at 71, 33, which ends at 111, 45.
bool encloses(const DialogTemplateControl& outer, const DialogTemplateControl& inner) {
  return outer.x <= inner.x && inner.x + inner.width <= outer.x + outer.width &&
         outer.y <= inner.y && inner.y + inner.height <= outer.y + outer.height;
}

// The button type is a number in the low four bits, not a set of flags, so it must be masked out
// and compared whole.
bool isGroupBox(const DialogTemplateControl& control) {
  return control.className == "BUTTON" && (control.style & 0xF) == BS_GROUPBOX;
}

// The settings table names each setting by the dialog's own texts, which the xscreensaver entry
// shows: its label lies in the innermost box around its first control, or is that box's title,
// and its box, where it has one, is a box around that control. No two settings read alike.
TEST(DialogTemplate, EachSettingIsNamedByTheTextsAroundItsControls) {
  DWORD size = 0;
  const unsigned char* bytes = dialogBytes(size);
  ASSERT_NE(bytes, nullptr);
  const auto dialog = parseDialogTemplate(bytes, size);
  ASSERT_TRUE(dialog);
  std::set<std::pair<std::string, std::string>> names;
  for (const Setting& setting : settingsTable()) {
    SCOPED_TRACE(setting.key);
    // A number is located by its edit, a choice by the first of its radio buttons, so radios()
    // must not be empty for a setting that is no number.
    const int id = setting.isNumber() ? setting.edit : setting.radios().front().button;
    const DialogTemplateControl* control = nullptr;
    for (const auto& c : dialog->controls)
      if (c.id == id) control = &c;
    ASSERT_NE(control, nullptr);
    const DialogTemplateControl* innermost = nullptr;
    // A box replaces the one found so far when it lies within it, so the order of the controls
    // does not matter for nested boxes. For IDC_BACK_SHORE, 背景 is found first and then gives way
    // to 種類; for IDC_LINE_NUM, 線 is found first and the larger 幾何学模様 does not replace it.
    for (const auto& c : dialog->controls)
      if (isGroupBox(c) && encloses(c, *control) &&
          (!innermost || encloses(*innermost, c)))
        innermost = &c;
    ASSERT_NE(innermost, nullptr) << "the control lies in no box";

    // The settings table keeps its texts in code page 932 while the parsed template holds UTF-8,
    // so they are converted before the comparison.
    const std::string label = utf8FromCodePage(932, setting.label);
    bool labelled = innermost->text == label;
    // Looks for a static inside the innermost box, since the same label text can stand in another
    // box as well.
    for (const auto& c : dialog->controls)
      labelled = labelled || (c.className == "STATIC" && c.text == label && encloses(*innermost, c));
    EXPECT_TRUE(labelled) << label << " is neither the title of the box " << innermost->text
                          << " nor a text in it";

    std::string box;
    // A setting without a box keeps an empty name here, so its label alone must set it apart from
    // others without one.
    if (setting.box) {
      box = utf8FromCodePage(932, setting.box);
      bool around = false;
      // An outer box will do as well as the innermost. Checking for a group box matters because
      // radio buttons bear some of the same texts, such as 海.
      for (const auto& c : dialog->controls)
        around = around || (isGroupBox(c) && c.text == box && encloses(c, *control));
      EXPECT_TRUE(around) << "no box " << box << " lies around the control";
    }
    // insert() answers false for a pair that is already there. The box is part of the pair because
    // a label may recur: 星の数 stands both in 宇宙 and in 大地.
    EXPECT_TRUE(names.insert({box, label}).second) << box << " " << label << " names two settings";
  }
}

}  // namespace
