// zof-settings-texts: what the package tells of the nine settings, written from the settings
// table when Zof is built, so that no row is stated twice: xscreensaver's entry for Zof, whose
// controls xscreensaver-settings turns into zof's setting options, and the man pages of zof and
// zof-render with those options.
//   zof-settings-texts --xscreensaver-config      prints zof.xml
//   zof-settings-texts --man-page TEMPLATE        prints TEMPLATE with the options put in
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "platform/scrnsave.h"
#include "platform/soft/user/dialog_template.h"
#include "platform/win.h"
#include "saver/ScreenSaver.h"
#include "settings/SettingsTable.h"

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "zof-settings-texts: %s\n", message.c_str());
  std::exit(1);
}

// The UTF-8 of a code page 932 text of the table. A text that the conversion cannot read would
// reach xscreensaver as bytes it cannot show, so it stops the build instead.
std::string utf8(const char* text) {
  const std::string converted = utf8FromCodePage(CSaverSettings::textCodePage, text);
  const bool unchanged = converted == text;
  const bool plain = std::ranges::all_of(std::string_view(text), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  });
  if ((unchanged && !plain) || converted.find("\xEF\xBF\xBD") != std::string::npos)
    fail("the table's text '" + std::string(text) + "' is no code page 932 that iconv reads");
  return converted;
}

// The texts of dialog 2003's controls that have an id of their own, such as the radio buttons.
std::map<int, std::string> dialogTexts() {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), RT_DIALOG);
  if (!found) fail("the program carries no dialog 2003");
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
  const auto dialog = parseDialogTemplate(bytes, SizeofResource(nullptr, found));
  if (!dialog) fail("dialog 2003 cannot be read");
  std::map<int, std::string> texts;
  for (const DialogTemplateControl& control : dialog->controls)
    if (control.id != -1) texts[control.id] = control.text;
  return texts;
}

// How xscreensaver-settings names a setting: its label, after the box that tells two settings
// of the same label apart ("宇宙の星の数", the stars of space).
std::string japaneseName(const Setting& setting) {
  if (!setting.box) return utf8(setting.label);
  return utf8(setting.box) + "\u306e" + utf8(setting.label);  // の
}

// Text as XML holds it; in an attribute, which is quoted, quotes too.
std::string escaped(std::string_view text, bool inAttribute = true) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += inAttribute ? "&quot;" : "\""; break;
      default: out += c;
    }
  }
  return out;
}

// The option's name without its dashes, as the control's id.
std::string idOf(const Setting& setting) { return std::string(setting.option).substr(2); }

// Written as xscreensaver's own entries are: lines of 72 columns at most, a first paragraph of
// one short sentence and a last one that says who wrote the hack and when. xscreensaver-settings
// shows only those two beside the preview, each joined into one line, which sets the width of
// its window, and takes its year for the frame's title; the paragraphs between them show in the
// hack's settings.
const char* const description =
    "A shore with a bonfire, space or the earth, under pulsing circles, a\n"
    "chick and a curtain of lines.\n"
    "\n"
    "These are the nine settings of Zof's own configuration dialog, in\n"
    "Japanese.  Run from here, Zof shows what these controls say and never\n"
    "reads the file of that dialog (\"zof /c\", ~/.config/zof/KivScrSvr.ini),\n"
    "which sets what Zof shows when it runs any other way: zof /s, zof --idle,\n"
    "swayidle or MATE's screen saver.\n"
    "\n"
    "Written by the Zof authors; 2026.\n";

void printXScreenSaverConfig() {
  const std::map<int, std::string> texts = dialogTexts();
  std::string numbers, choices;
  for (const Setting& setting : settingsTable()) {
    const std::string name = escaped(japaneseName(setting));
    if (setting.isNumber()) {
      numbers += "      <number id=\"" + idOf(setting) + "\" type=\"spinbutton\" arg=\"" +
                 setting.option + " %\"\n              _label=\"" + name + "\" low=\"" +
                 std::to_string(setting.low) + "\" high=\"" + std::to_string(setting.high) +
                 "\" default=\"" + std::to_string(setting.defaultValue) + "\"/>\n";
      continue;
    }
    // A list shows only the chosen entry, so each entry names its setting. The default's entry
    // gives no option, as xscreensaver's own entries have it: the line then stays short, and
    // the entry's fixed --no-settings-file makes the saver start from that default.
    choices += "      <select id=\"" + idOf(setting) + "\">\n";
    const auto radios = setting.radios();
    for (std::size_t i = 0; i < radios.size(); ++i) {
      const SettingChoice& choice = radios[i];
      const auto text = texts.find(choice.button);
      if (text == texts.end())
        fail("dialog 2003 has no button " + std::to_string(choice.button) + " for " + setting.key);
      choices += "        <option id=\"" + idOf(setting) + "-" + choice.word + "\" _label=\"" +
                 name + ": " + escaped(text->second) + "\"";
      if (setting.low + static_cast<int>(i) != setting.defaultValue)
        choices += " arg-set=\"" + std::string(setting.option) + " " + choice.word + "\"";
      choices += "/>\n";
    }
    choices += "      </select>\n";
  }
  std::printf(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- Written from Zof's settings table when it was built. -->\n"
      "\n"
      "<screensaver name=\"zof\" _label=\"Zof\">\n"
      "\n"
      "  <command arg=\"--root\"/>\n"
      "  <command arg=\"%s\"/>\n"
      "\n"
      "  <hgroup>\n"
      "    <vgroup>\n"
      "%s"
      "    </vgroup>\n"
      "    <vgroup>\n"
      "%s"
      "    </vgroup>\n"
      "  </hgroup>\n"
      "\n"
      "  <_description>\n"
      "%s"
      "  </_description>\n"
      "</screensaver>\n",
      noSettingsFileOption, numbers.c_str(), choices.c_str(),
      escaped(description, false).c_str());
}

// Dashes as roff writes them in options, so that they stay hyphen-minus signs.
std::string roff(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// One tagged paragraph for each option, in the table's order.
std::string manOptions() {
  std::string text;
  for (const Setting& setting : settingsTable()) {
    text += ".TP\n\\fB" + roff(setting.option) + "\\fP ";
    if (setting.isNumber()) {
      text += "\\fIN\\fP\n";
    } else {
      std::string words;
      for (const SettingChoice& choice : setting.radios())
        words += (words.empty() ? "\\fB" : "\\fP|\\fB") + roff(choice.word);
      text += words + "\\fP\n";
    }
    std::string meaning = setting.meaning;
    meaning[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(meaning[0])));
    text += meaning + " (\\fB" + setting.key + "\\fP)";
    if (setting.isNumber())
      text += ", from " + std::to_string(setting.low) + " to " + std::to_string(setting.high);
    text += "; by default " + roff(settingOptionDefault(setting)) + ".\n";
  }
  return text;
}

// The template's line that stands for the options, which stays a comment in the source.
const std::string_view optionsMark = ".\\\" The setting options of the settings table come here.";

void printManPage(const char* templateFile) {
  std::ifstream in(templateFile, std::ios::binary);
  if (!in) fail(std::string("cannot read ") + templateFile);
  std::string page(std::istreambuf_iterator<char>(in), {});
  const auto mark = page.find(std::string(optionsMark) + "\n");
  if (mark == std::string::npos)
    fail(std::string(templateFile) + " has no line '" + std::string(optionsMark) + "'");
  page.replace(mark, optionsMark.size() + 1, manOptions());
  std::fputs(page.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view what = argc > 1 ? argv[1] : "";
  if (argc == 2 && what == "--xscreensaver-config") {
    printXScreenSaverConfig();
  } else if (argc == 3 && what == "--man-page") {
    printManPage(argv[2]);
  } else {
    fail("usage: zof-settings-texts --xscreensaver-config | --man-page TEMPLATE");
  }
  return std::ferror(stdout) ? 1 : 0;
}
