// Dialog 2003 on the software dialog manager, driven as a user would: what it shows when it
// opens, what OK, Enter, Cancel, Escape and the close button do to the settings file, and the
// range messages, byte for byte.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/scrnsave.h"
#include "platform/soft/test_hooks.h"
#include "platform/soft/user/dialog_driver.h"
#include "platform/win.h"
#include "res/resource.h"
#include "settings/CSaverSettings.h"
#include "settings/SettingsTable.h"
#include "tests/unit/config_folder.h"
#include "tests/unit/settings_values.h"

namespace {

// The labels and the message in code page 932, as the program passes them to the message box.
const std::string lineNumLabel = "\x90\xfc\x82\xcc\x90\x94";           // 線の数
// The trail byte of a double-byte character may lie in the ASCII range, so the "u" here and the
// "~" in the next label are second halves of characters, not letters of the text.
const std::string lineDistLabel = "\x90\xfc\x82\xcc\x8a\xd4\x8a" "u";  // 線の間隔
const std::string circleNumLabel = "\x89~\x82\xcc\x90\x94";            // 円の数
const std::string starNumLabel = "\x90\xaf\x82\xcc\x90\x94";           // 星の数

// "Error:%sは%d-%dの間で指定して下さい", filled in.
std::string rangeMessage(const std::string& label, int low, int high) {
  // The bounds go in as plain decimals joined by a hyphen: with lineNumLabel, 0 and 255, the label
  // is followed by one character and then "0-255". The label must already be in code page 932,
  // since the pieces are joined as raw bytes.
  return "Error:" + label + "\x82\xcd" + std::to_string(low) + "-" + std::to_string(high) +
         "\x82\xcc\x8a\xd4\x82\xc5\x8e" "w\x92\xe8\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2";
}

// Every radio button of dialog 2003.
std::vector<int> radioButtons() {
  std::vector<int> buttons;
  // The ids come from the settings table, so a setting without radio buttons adds nothing here.
  // They stand in table order, which need not be the order of the lists in the cases.
  for (const Setting& setting : settingsTable())
    for (const SettingChoice& choice : setting.radios()) buttons.push_back(choice.button);
  return buttons;
}

using Input = std::function<void(DialogDriver&)>;

// Both arguments are captured by value, because they are temporaries of the case table and long
// gone when a case runs. The map replaces the texts in ascending order of control id, whatever
// order the case lists them in. A text that the edit does not take whole fails the test, so the
// cases pass digits or nothing.
Input typing(std::map<int, std::string> texts, Input then) {
  return [texts, then](DialogDriver& dialog) {
    for (const auto& [id, text] : texts) EXPECT_TRUE(dialog.replaceText(id, text)) << id;
    then(dialog);
  };
}
const Input pressOk = [](DialogDriver& dialog) { dialog.click(IDOK); };
const Input pressEnter = [](DialogDriver& dialog) { dialog.pressEnter(); };

struct Shown {
  // Only the edits named here are compared, so an empty map leaves the numbers unchecked, as in
  // the BackType 7 case. The radio buttons are always compared as a complete set.
  std::map<int, std::string> texts;
  std::vector<int> checked;  // every radio button that is selected
};

// The same state as the values 10, 10, 5, 4, 2, 10, 2, 2, 10 that the first case expects OK to
// write: BackType 4 is the random button, and the three speeds are 2.
const Shown defaultsShown = {{{IDC_LINE_NUM, "10"},
                               {IDC_LINE_DIST, "10"},
                               {IDC_CIRCLE_NUM, "5"},
                               {IDC_STAR_NUM, "10"},
                               {IDC_GSTAR_NUM, "10"}},
                              {IDC_BACK_RANDOM, IDC_FIRE_SPEED_2, IDC_GSTAR_SPEED_2,
                               IDC_STAR_SPEED_2}};

struct Case {
  const char* name;
  std::optional<std::string> file;  // the settings file before the dialog opens; none if absent
  std::optional<Shown> shown;       // what the dialog shows when it opens, where it matters
  Input input;
  // The exact list in order of appearance; an empty one means that no message box may appear.
  std::vector<std::string> messages;  // code page 932
  // If true, the view has to cancel the dialog itself after the input, so such a case leaves
  // `written` empty.
  bool staysOpen;
  // The order is that of the keys in validFile: LineNum, LineDist, CircleNum, BackType, StarSpeed,
  // StarNum, FireSpeed, GStarSpeed, GStarNum. Whether a value is present also decides the expected
  // result of the dialog, IDOK with one and IDCANCEL without.
  std::optional<Values> written;  // the values the file holds afterwards; none: file untouched
};

// Apart from GStarSpeed, each value differs from its default, so a dialog that ignored the file
// would be noticed.
const std::string validFile =
    "[KivScrnSvr]\nLineNum=20\nLineDist=3\nCircleNum=7\nBackType=2\nStarSpeed=1\nStarNum=50\n"
    "FireSpeed=3\nGStarSpeed=2\nGStarNum=60\n";

// The entries copy defaultsShown, validFile, the labels and the two press inputs while this array
// is initialised. Objects at namespace scope are initialised in the order they are defined in a
// file, so all of those must stay above it.
const Case cases[] = {
    {"first start without a file shows the defaults", std::nullopt, defaultsShown, pressOk, {},
     false, Values{10, 10, 5, 4, 2, 10, 2, 2, 10}},
    {"the file's values are shown", validFile,
     Shown{{{IDC_LINE_NUM, "20"},
            {IDC_LINE_DIST, "3"},
            {IDC_CIRCLE_NUM, "7"},
            {IDC_STAR_NUM, "50"},
            {IDC_GSTAR_NUM, "60"}},
           {IDC_BACK_SPACE, IDC_FIRE_SPEED_3, IDC_GSTAR_SPEED_2, IDC_STAR_SPEED_1}},
     pressEnter, {}, false, Values{20, 3, 7, 2, 1, 50, 3, 2, 60}},
    {"lower bounds are accepted", std::nullopt, std::nullopt,
     typing({{IDC_LINE_NUM, "0"},
             {IDC_LINE_DIST, "1"},
             {IDC_CIRCLE_NUM, "0"},
             {IDC_STAR_NUM, "0"},
             {IDC_GSTAR_NUM, "0"}},
            pressOk),
     {}, false, Values{0, 1, 0, 4, 2, 0, 2, 2, 0}},
    {"upper bounds are accepted", std::nullopt, std::nullopt,
     typing({{IDC_LINE_NUM, "255"},
             {IDC_LINE_DIST, "255"},
             {IDC_CIRCLE_NUM, "200"},
             {IDC_STAR_NUM, "200"},
             {IDC_GSTAR_NUM, "200"}},
            pressOk),
     {}, false, Values{255, 255, 200, 4, 2, 200, 2, 2, 200}},
    {"LineNum 256 is refused", validFile, std::nullopt, typing({{IDC_LINE_NUM, "256"}}, pressOk),
     {rangeMessage(lineNumLabel, 0, 255)}, true, std::nullopt},
    {"LineDist 256 is refused", validFile, std::nullopt,
     typing({{IDC_LINE_DIST, "256"}}, pressOk), {rangeMessage(lineDistLabel, 1, 255)}, true,
     std::nullopt},
    {"CircleNum 201 is refused", validFile, std::nullopt,
     typing({{IDC_CIRCLE_NUM, "201"}}, pressOk), {rangeMessage(circleNumLabel, 0, 200)}, true,
     std::nullopt},
    {"StarNum 201 is refused", validFile, std::nullopt, typing({{IDC_STAR_NUM, "201"}}, pressOk),
     {rangeMessage(starNumLabel, 0, 200)}, true, std::nullopt},
    {"GStarNum 201 is refused", validFile, std::nullopt,
     typing({{IDC_GSTAR_NUM, "201"}}, pressOk), {rangeMessage(starNumLabel, 0, 200)}, true,
     std::nullopt},
    {"an empty LineDist reads 0 and is refused", validFile, std::nullopt,
     typing({{IDC_LINE_DIST, ""}}, pressOk), {rangeMessage(lineDistLabel, 1, 255)}, true,
     std::nullopt},
    {"the other empty edits read 0 and pass", validFile, std::nullopt,
     typing({{IDC_LINE_NUM, ""}, {IDC_CIRCLE_NUM, ""}, {IDC_STAR_NUM, ""}, {IDC_GSTAR_NUM, ""}},
            pressOk),
     {}, false, Values{0, 3, 0, 2, 1, 0, 3, 2, 0}},
    {"three fields out of range give three messages in reading order", validFile, std::nullopt,
     typing({{IDC_LINE_NUM, "300"}, {IDC_CIRCLE_NUM, "300"}, {IDC_GSTAR_NUM, "300"}}, pressOk),
     {rangeMessage(lineNumLabel, 0, 255), rangeMessage(circleNumLabel, 0, 200),
      rangeMessage(starNumLabel, 0, 200)},
     true, std::nullopt},
    // The order of the range messages, stated in full: the five numbers as the dialog reads them.
    {"all five fields out of range give five messages in reading order", validFile, std::nullopt,
     typing({{IDC_LINE_NUM, "256"},
             {IDC_LINE_DIST, "0"},
             {IDC_CIRCLE_NUM, "201"},
             {IDC_STAR_NUM, "202"},
             {IDC_GSTAR_NUM, "203"}},
            pressOk),
     {rangeMessage(lineNumLabel, 0, 255), rangeMessage(lineDistLabel, 1, 255),
      rangeMessage(circleNumLabel, 0, 200), rangeMessage(starNumLabel, 0, 200),
      rangeMessage(starNumLabel, 0, 200)},
     true, std::nullopt},
    {"BackType 7 shows random and OK writes 4", "[KivScrnSvr]\nBackType=7\n",
     Shown{{}, {IDC_BACK_RANDOM, IDC_FIRE_SPEED_2, IDC_GSTAR_SPEED_2, IDC_STAR_SPEED_2}}, pressOk,
     {}, false, Values{10, 10, 5, 4, 2, 10, 2, 2, 10}},
    {"FireSpeed 9 shows the slowest button and OK writes 3", "[KivScrnSvr]\nFireSpeed=9\n",
     Shown{{}, {IDC_BACK_RANDOM, IDC_FIRE_SPEED_3, IDC_GSTAR_SPEED_2, IDC_STAR_SPEED_2}}, pressOk,
     {}, false, Values{10, 10, 5, 4, 2, 10, 3, 2, 10}},
    {"Cancel leaves the file alone even with invalid input", validFile, std::nullopt,
     typing({{IDC_LINE_NUM, "300"}, {IDC_LINE_DIST, ""}},
            [](DialogDriver& d) { d.click(IDCANCEL); }),
     {}, false, std::nullopt},
    {"Escape leaves the file alone even with invalid input", validFile, std::nullopt,
     typing({{IDC_LINE_NUM, "300"}}, [](DialogDriver& d) { d.pressEscape(); }), {}, false,
     std::nullopt},
    {"the close button leaves the file alone even with invalid input", validFile, std::nullopt,
     typing({{IDC_CIRCLE_NUM, "999"}}, [](DialogDriver& d) { d.pressCloseButton(); }), {}, false,
     std::nullopt},
    {"Cancel without a file creates none", std::nullopt, std::nullopt,
     [](DialogDriver& d) { d.click(IDCANCEL); }, {}, false, std::nullopt},
    {"OK with valid input writes the nine keys", std::nullopt, std::nullopt,
     typing({{IDC_LINE_NUM, "20"},
             {IDC_LINE_DIST, "3"},
             {IDC_CIRCLE_NUM, "7"},
             {IDC_STAR_NUM, "50"},
             {IDC_GSTAR_NUM, "60"}},
            [](DialogDriver& d) {
              // One button from each of the four groups: BackType 2, StarSpeed 1, FireSpeed 3 and
              // GStarSpeed 1, the values expected in the file below.
              for (const int button :
                   {IDC_BACK_SPACE, IDC_STAR_SPEED_1, IDC_FIRE_SPEED_3, IDC_GSTAR_SPEED_1})
                d.click(button);
              d.click(IDOK);
            }),
     {}, false, Values{20, 3, 7, 2, 1, 50, 3, 1, 60}},
    {"a radio click clears only its own group", std::nullopt, std::nullopt,
     [](DialogDriver& d) {
       // The second click of this group leaves BackType 1, and the fire button gives FireSpeed 1.
       // StarSpeed and GStarSpeed must still be 2, which shows that neither click reached another
       // group.
       d.click(IDC_BACK_EARTH);
       d.click(IDC_BACK_SHORE);  // the last click of a group wins
       d.click(IDC_FIRE_SPEED_1);
       d.click(IDOK);
     },
     {}, false, Values{10, 10, 5, 1, 2, 10, 1, 2, 10}},
};

class Dialog2003 : public ConfigFolderTest {
 protected:
  void TearDown() override {
    // The view is kept outside the fixture and holds references to locals of the finished test, so
    // it is dropped before anything else is torn down.
    setDialogView(nullptr);
    ConfigFolderTest::TearDown();
  }
};

TEST_F(Dialog2003, EachCase) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one settings path, so what the previous case wrote has to go. Otherwise a
    // case that starts without a file would open with old values.
    std::filesystem::remove(path());
    if (c.file) writeFile(*c.file);
    // Taking the list also empties it, so boxes left by an earlier case are not counted in this
    // one.
    takeShownMessageBoxes();
    bool openedAfterInput = false;
    // DialogBoxParamA runs this view while the dialog is open, so it has to be set before the
    // call. The references it captures stay valid because the call returns within the same
    // iteration.
    setDialogView([&](DialogDriver& dialog) {
      if (c.shown) {
        for (const auto& [id, text] : c.shown->texts) EXPECT_EQ(dialog.control(id).text, text) << id;
        // Collecting from all the groups also catches a button that is selected in addition to the
        // expected ones, such as two in one group.
        std::vector<int> checked;
        for (const int id : radioButtons())
          if (dialog.control(id).check == BST_CHECKED) checked.push_back(id);
        std::vector<int> expected = c.shown->checked;
        // The table and the cases list the buttons in different orders, and only the set matters,
        // so both sides are sorted before they are compared.
        std::sort(checked.begin(), checked.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(checked, expected);
      }
      c.input(dialog);
      openedAfterInput = dialog.isOpen();
      // An input that closed the dialog leaves nothing more to do. After a refused OK the dialog
      // is still open, and cancelling it here ends the modal call with IDCANCEL.
      if (!openedAfterInput) return;
      dialog.click(IDCANCEL);
    });
    const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE),
                                           nullptr, ScreenSaverConfigureDialog, 0);
    EXPECT_EQ(openedAfterInput, c.staysOpen);
    EXPECT_EQ(result, c.written ? IDOK : IDCANCEL);
    std::vector<std::string> messages;
    for (const ShownMessageBox& box : takeShownMessageBoxes()) {
      messages.push_back(box.text);
      EXPECT_EQ(box.caption, "Caution");
      EXPECT_EQ(box.type, MB_OK);
      // Range messages have no owner window, unlike the message about a failed save, which belongs
      // to the dialog.
      EXPECT_EQ(box.owner, nullptr);
    }
    EXPECT_EQ(messages, c.messages);
    if (c.written) {
      CSaverSettings loaded;
      loaded.Load();
      EXPECT_EQ(valuesOf(loaded), *c.written);
      // A key missing from the file loads as its default, so comparing loaded values cannot show
      // that a key was written. The text of the file is searched for the key names as well.
      const std::string written = readFile().value_or("");
      for (const Setting& setting : settingsTable())
        EXPECT_NE(written.find(std::string(setting.key) + "="), std::string::npos) << setting.key;
    } else {
      // The comparison covers the whole text, and an absent file must still be absent: both sides
      // are then empty optionals.
      EXPECT_EQ(readFile(), c.file);
    }
  }
}

// "設定を保存できませんでした" (the settings could not be saved), in code page 932.
const std::string notSavedMessage =
    "\x90\xdd\x92\xe8\x82\xf0\x95\xdb\x91\xb6\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5"
    "\x82\xb5\x82\xbd";

// OK is pressed twice in one dialog: first while saving is made to fail, then with the obstacle
// gone. The first press must report the failure, keep the old file and leave the dialog open; the
// second must save and close it.
TEST_F(Dialog2003, OkSaysSoAndStaysOpenWhenTheSettingsAreNotAllSaved) {
  struct FailureCase {
    const char* name;
    ProfileFaults faults;
    std::optional<rlim_t> growthAllowed;  // bytes the file may grow by, as on a nearly full disk
    Values fileAfterOk;                   // what the failed save left
  };
  // The values of validFile, which a failed save must leave complete, with neither of the new
  // numbers in it.
  const Values validValues = {20, 3, 7, 2, 1, 50, 3, 2, 60};
  const FailureCase failures[] = {
      {"no write succeeds", {.replace = true}, std::nullopt, validValues},
      // Room for StarNum's new digits but not GStarNum's: the file keeps all the old values.
      {"room for part of the new file", {}, 1, validValues},
  };
  for (const FailureCase& c : failures) {
    SCOPED_TRACE(c.name);
    writeFile(validFile);
    takeShownMessageBoxes();
    std::vector<ShownMessageBox> shown;
    bool openAfterFailedOk = false;
    std::optional<Values> fileAfterFailedOk;
    setDialogView([&](DialogDriver& dialog) {
      // These are the edits of StarNum and GStarNum. Changing 50 and 60 to 200 adds one digit
      // each, so the new file needs two bytes more than validFile, and an allowance of one byte
      // stops the save partway.
      EXPECT_TRUE(dialog.replaceText(1004, "200"));
      EXPECT_TRUE(dialog.replaceText(1005, "200"));
      {
        setProfileFaults(c.faults);
        // The limit lives only in this block and the faults are reset at its end, so both
        // obstacles apply to this single OK and not to the reading and the second OK that follow.
        std::optional<FileSizeLimit> limit;
        if (c.growthAllowed) limit.emplace(validFile.size() + *c.growthAllowed);
        dialog.click(IDOK);
        setProfileFaults({});
      }
      openAfterFailedOk = dialog.isOpen();
      // The boxes are taken here, before the second OK, so that the check after the dialog can
      // tell whether that one showed a message of its own. The owner is compared while the dialog
      // still exists.
      shown = takeShownMessageBoxes();
      for (const ShownMessageBox& box : shown) EXPECT_EQ(box.owner, dialog.handle());
      CSaverSettings loaded;
      loaded.Load();
      // Read back now, because the second OK replaces the file.
      fileAfterFailedOk = valuesOf(loaded);
      // Once the disk has room again, the same OK saves everything and closes the dialog.
      if (openAfterFailedOk) dialog.click(IDOK);
      // If the second OK did not close the dialog either, cancelling lets the call return, and the
      // check for IDOK below then fails.
      if (dialog.isOpen()) dialog.click(IDCANCEL);
    });
    const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE),
                                           nullptr, ScreenSaverConfigureDialog, 0);
    EXPECT_TRUE(openAfterFailedOk) << "the dialog closed as if the settings were saved";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, notSavedMessage);
    EXPECT_EQ(shown[0].shownText, "設定を保存できませんでした");
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_EQ(shown[0].type, MB_OK);
    EXPECT_EQ(fileAfterFailedOk, c.fileAfterOk);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(takeShownMessageBoxes().empty()) << "the second OK said something";
    CSaverSettings loaded;
    loaded.Load();
    EXPECT_EQ(valuesOf(loaded), (Values{20, 3, 7, 2, 1, 200, 3, 2, 200}));
  }
}

TEST_F(Dialog2003, TheRangeMessageReadsAsJapaneseWhateverTheCodePage) {
  // The message function is called directly, without a dialog. The checks below keep apart the
  // code page 932 bytes the program passed and the text a user would read.
  CSaverSettings::ShowRangeError(lineDistLabel.c_str(), 1, 255);
  const std::vector<ShownMessageBox> shown = takeShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, rangeMessage(lineDistLabel, 1, 255));
  EXPECT_EQ(shown[0].shownText, "Error:線の間隔は1-255の間で指定して下さい");
  EXPECT_EQ(shown[0].shownCaption, "Caution");
}

TEST_F(Dialog2003, NumberEditsTakeDigitsOnly) {
  setDialogView([](DialogDriver& dialog) {
    // The result is false because some characters were refused, yet the digits among them still go
    // in: "1a-2 " leaves "12". Leading zeros stay in the edit as typed, and "0042" becomes 42 only
    // when the dialog reads the number.
    EXPECT_FALSE(dialog.replaceText(IDC_LINE_NUM, "1a-2 "));
    EXPECT_EQ(dialog.control(IDC_LINE_NUM).text, "12");
    EXPECT_TRUE(dialog.replaceText(IDC_LINE_NUM, "0042"));
    EXPECT_EQ(dialog.control(IDC_LINE_NUM).text, "0042");
    dialog.pressEnter();
  });
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr,
                  ScreenSaverConfigureDialog, 0);
  CSaverSettings loaded;
  loaded.Load();
  EXPECT_EQ(loaded.LineNum, 42);
}

// A procedure that only keeps the dialog open, for reading numbers the way ReadFromDialog does.
INT_PTR CALLBACK keepOpen(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(Dialog2003, GetDlgItemIntReadsThirtyTwoBitsAndNothingElse) {
  const int edit = IDC_LINE_NUM;  // any of the number edits
  struct NumberCase {
    const char* name;
    std::string text;
    BOOL isSigned;
    UINT value;
    // This alone tells a real zero from a failure: "0" and an empty edit both read 0, but only the
    // first counts as translated.
    BOOL translated;
  };
  // The same text can pass or fail with the sign flag: 2147483648 is one more than INT_MAX, so it
  // reads 0 when signed and its full value when unsigned.
  const NumberCase numbers[] = {
      {"empty", "", TRUE, 0, FALSE},
      {"zero", "0", TRUE, 0, TRUE},
      {"leading zeros", "007", TRUE, 7, TRUE},
      {"the largest signed", "2147483647", TRUE, INT_MAX, TRUE},
      {"one past the largest signed reads 0", "2147483648", TRUE, 0, FALSE},
      {"eleven digits read 0", "99999999999", TRUE, 0, FALSE},
      {"one past the largest signed, unsigned", "2147483648", FALSE, 2147483648u, TRUE},
      {"the largest unsigned", "4294967295", FALSE, UINT_MAX, TRUE},
      {"one past the largest unsigned reads 0", "4294967296", FALSE, 0, FALSE},
  };
  setDialogView([&](DialogDriver& dialog) {
    for (const NumberCase& n : numbers) {
      SCOPED_TRACE(n.name);
      ASSERT_TRUE(dialog.replaceText(edit, n.text));
      // Neither TRUE nor FALSE, so a call that left the flag unset would fail the comparison in
      // each row.
      BOOL translated = 2;
      EXPECT_EQ(GetDlgItemInt(dialog.handle(), edit, &translated, n.isSigned), n.value);
      EXPECT_EQ(translated, n.translated);
    }
    // Negative numbers reach an edit only through SetDlgItemInt, as from an edited file.
    ASSERT_TRUE(SetDlgItemInt(dialog.handle(), edit, static_cast<UINT>(-5), TRUE));
    EXPECT_EQ(dialog.control(edit).text, "-5");
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog.handle(), edit, nullptr, TRUE)), -5);
    // An unsigned read does not accept the minus sign, so "-5" gives 0 and not a wrapped large
    // number.
    EXPECT_EQ(GetDlgItemInt(dialog.handle(), edit, nullptr, FALSE), 0u);
    // The digits of INT_MIN exceed INT_MAX by one, so the range check has to take the sign into
    // account to read the number back.
    ASSERT_TRUE(SetDlgItemInt(dialog.handle(), edit, static_cast<UINT>(INT_MIN), TRUE));
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog.handle(), edit, nullptr, TRUE)), INT_MIN);
    EXPECT_EQ(GetDlgItem(dialog.handle(), 4242), nullptr);
    // keepOpen never ends the dialog, so the view does, and the 7 must come back as the result of
    // DialogBoxParamA.
    EndDialog(dialog.handle(), 7);
  });
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr, keepOpen, 0), 7);
}

// Tab reaches each group of radio buttons at its selected one, in template order: with the
// defaults "ランダム" and the three "2" buttons. The keys of a user who wants no lines, no
// circles and the space scene: the arrows select as they move.
TEST_F(Dialog2003, TabReachesEachGroupAtItsSelectedButtonAndTheArrowsSelect) {
  std::vector<int> order;
  setDialogView([&](DialogDriver& dialog) {
    // There are eleven stops. Each pass records the focus before pressing Tab, and the entry added
    // after the loop shows that the eleventh press wrapped round to the first edit. A 0 would mean
    // that nothing had the focus.
    for (int tab = 0; tab < 11; ++tab) {
      order.push_back(dialog.focus() ? dialog.focus()->layout.id : 0);
      dialog.pressTab(false);
    }
    order.push_back(dialog.focus() ? dialog.focus()->layout.id : 0);
    // The focus is back on LineNum here. Two more tabs reach CircleNum, and a third reaches the
    // background group at its selected random button.
    EXPECT_TRUE(dialog.replaceText(dialog.focus()->layout.id, "0"));
    dialog.pressTab(false);
    dialog.pressTab(false);
    EXPECT_TRUE(dialog.replaceText(dialog.focus()->layout.id, "0"));
    dialog.pressTab(false);
    // The two presses move the selection from random, BackType 4, to space, BackType 2. Enter then
    // acts as OK although the focus is on a radio button.
    EXPECT_TRUE(dialog.pressArrow(true));
    EXPECT_TRUE(dialog.pressArrow(true));
    dialog.pressEnter();
  });
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr,
                            ScreenSaverConfigureDialog, 0),
            IDOK);
  EXPECT_EQ(order, (std::vector<int>{IDC_LINE_NUM, IDC_LINE_DIST, IDC_CIRCLE_NUM, IDC_BACK_RANDOM,
                                     IDC_FIRE_SPEED_2, IDC_GSTAR_SPEED_2, IDC_GSTAR_NUM,
                                     IDC_STAR_SPEED_2, IDC_STAR_NUM, IDOK, IDCANCEL, IDC_LINE_NUM}));
  CSaverSettings loaded;
  loaded.Load();
  EXPECT_EQ(valuesOf(loaded), (Values{0, 10, 0, 2, 2, 10, 2, 2, 10}));
}

TEST_F(Dialog2003, WithoutAViewOrATemplateNoDialogOpens) {
  // Here the template exists but no view is set; below it is the other way round, and that view
  // must not run. Both calls return -1, which cannot be confused with IDOK or IDCANCEL.
  setDialogView(nullptr);
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr, keepOpen, 0), -1);
  setDialogView([](DialogDriver&) { ADD_FAILURE() << "no dialog 9999 exists"; });
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(9999), nullptr, keepOpen, 0), -1);
}

}  // namespace
