// The exit codes, stated once in host/ExitCode.h, as zof's --help and zof(6) tell them.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "host/ExitCode.h"
#include "host/zof/ZofCommand.h"

namespace {

// What the shell sees of a code that the process returns.
int seenByTheShell(int code) { return code & 0xFF; }

std::string manPage() {
  std::ifstream file(ZOF_MAN_PAGE);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The codes that the section EXIT STATUS names, each as ".TP" then ".B code".
std::set<int> codesOfExitStatus(const std::string& page) {
  const std::size_t start = page.find(".SH EXIT STATUS\n");
  if (start == std::string::npos) return {};
  const std::size_t end = page.find("\n.SH ", start + 1);
  const std::string section = page.substr(start, end - start);
  std::set<int> codes;
  const std::regex entry(R"(\n\.TP\n\.B ([0-9]+)\n)");
  for (auto match = std::sregex_iterator(section.begin(), section.end(), entry);
       match != std::sregex_iterator(); ++match)
    codes.insert(std::stoi((*match)[1]));
  return codes;
}

}  // namespace

TEST(ExitCodes, AreTheOnesThatTheManPageLists) {
  const std::string page = manPage();
  ASSERT_FALSE(page.empty()) << "cannot read " << ZOF_MAN_PAGE;
  EXPECT_EQ(codesOfExitStatus(page),
            (std::set<int>{seenByTheShell(exitCode::ended), seenByTheShell(exitCode::failed),
                           seenByTheShell(exitCode::refused)}));
}

TEST(ExitCodes, EndTheHelpAndNameEachCode) {
  const std::string usage = zofUsage("");
  ASSERT_GE(usage.size(), std::string(exitCodesUsage).size());
  EXPECT_EQ(usage.substr(usage.size() - std::string(exitCodesUsage).size()), exitCodesUsage);
  for (const int code : {exitCode::ended, exitCode::failed, exitCode::refused}) {
    EXPECT_NE(std::string(exitCodesUsage).find(" " + std::to_string(seenByTheShell(code)) + " when"),
              std::string::npos)
        << code;
  }
}
