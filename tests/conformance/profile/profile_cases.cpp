/*
 * Supplies fixed data for checking how profile (ini) text is read and written: small texts with
 * unusual line breaks, quotes, numbers, headers and duplicates, the keys to look up in them, and a
 * short list of entries to write. It does no parsing or checking itself. The accessors at the end
 * hand out views of static arrays, so callers may keep the spans for the whole run, need not free
 * them and may call in any order.
 */
#include "tests/conformance/profile/profile_cases.h"

#include "platform/profile_text.h"

using namespace std::string_view_literals;

namespace {

// BackType, StarSpeed, FireSpeed, GStarSpeed and GStarNum occur in none of the texts below, so
// looking them up there exercises the absent key. StarNum occurs only in "hex" and "empty-quotes".
const char* const keys[] = {"LineNum",   "LineDist",  "CircleNum",  "BackType", "StarSpeed",
                            "StarNum",   "FireSpeed", "GStarSpeed", "GStarNum"};

// Lines of the files are LineNum, LineDist and CircleNum mostly, in the shapes that editors and
// other programs leave them.
const ProfileCase cases[] = {
    {"crlf", "[KivScrnSvr]\r\nLineNum=20\r\nLineDist=5\r\nCircleNum=7\r\n"sv, true},
    {"lf", "[KivScrnSvr]\nLineNum=20\nLineDist=5\nCircleNum=7\n"sv, true},
    {"no-last-break", "[KivScrnSvr]\r\nLineNum=20\r\nLineDist=5"sv, true},
    {"double-quotes", "[KivScrnSvr]\r\nLineNum=\"20\"\r\nLineDist=\" 5\"\r\nCircleNum=\"7\r\n"sv,
     false},
    {"single-quotes", "[KivScrnSvr]\r\nLineNum='20'\r\nLineDist='5\r\nCircleNum=7'\r\n"sv, false},
    {"quotes-around-spaces", "[KivScrnSvr]\r\nLineNum= \"20\" \r\nLineDist=\"5\" x\r\n"sv, false},
    {"hex", "[KivScrnSvr]\r\nLineNum=0x14\r\nLineDist=0X1f\r\nCircleNum=0x\r\nStarNum=0xg\r\n"sv,
     false},
    {"hex-signed", "[KivScrnSvr]\r\nLineNum=-0x14\r\nLineDist=+0x1F\r\nCircleNum=0x7fffffff1\r\n"sv,
     false},
    {"hex-quoted", "[KivScrnSvr]\r\nLineNum=\"0x14\"\r\nLineDist=\"-5\"\r\n"sv, false},
    {"octal-looking", "[KivScrnSvr]\r\nLineNum=010\r\nLineDist=08\r\n"sv, false},
    {"signs-and-spaces", "[KivScrnSvr]\r\nLineNum=+20\r\nLineDist=-5\r\nCircleNum=  7  \r\n"sv,
     false},
    {"bare-cr", "[KivScrnSvr]\rLineNum=20\rLineDist=5\rCircleNum=7\r"sv, true},
    {"bare-cr-no-last-break", "[KivScrnSvr]\rLineNum=20\rLineDist=5"sv, true},
    {"mixed-breaks", "[KivScrnSvr]\r\nLineNum=20\nLineDist=5\rCircleNum=7\r\n"sv, true},
    {"cr-cr-lf", "[KivScrnSvr]\r\r\nLineNum=20\r\r\nLineDist=5\r\r\n"sv, true},
    {"form-feed", "[KivScrnSvr]\n\fLineNum=20\n\fLineDist=5\n"sv, false},
    {"vertical-tab", "[KivScrnSvr]\n\vLineNum=20\n\vLineDist=5\n"sv, false},
    {"tabs", "[KivScrnSvr]\n\tLineNum\t=\t20\t\nLineDist=5\n"sv, false},
    {"form-feed-in-header", "\f[KivScrnSvr]\nLineNum=20\n"sv, false},
    {"header-without-bracket", "[KivScrnSvr\nLineNum=20\nLineDist=5\n"sv, true},
    {"header-with-text-after", "[KivScrnSvr] ; settings\nLineNum=20\n"sv, false},
    {"header-spaces-inside", "[ KivScrnSvr ]\nLineNum=20\n"sv, false},
    {"header-lower-case", "[kivscrnsvr]\nlinenum=20\n"sv, false},
    {"key-spaces", "[KivScrnSvr]\n  LineNum  =  20\nLine Dist=5\n"sv, false},
    {"comments", "[KivScrnSvr]\n;LineNum=1\nLineNum=20\n  ;LineDist=1\nLineDist=5\n"sv, false},
    {"duplicate-keys", "[KivScrnSvr]\nLineNum=20\nLineNum=30\n"sv, true},
    {"duplicate-sections",
     "[KivScrnSvr]\nLineNum=20\n[Other]\nx=1\n[KivScrnSvr]\nLineNum=30\nLineDist=5\n"sv, true},
    {"empty-values", "[KivScrnSvr]\nLineNum=\nLineDist= \nCircleNum=x7\n"sv, false},
    {"no-equals", "[KivScrnSvr]\nLineNum\nLineDist 5\nCircleNum=7\n"sv, false},
    {"byte-order-mark", "\xEF\xBB\xBF[KivScrnSvr]\r\nLineNum=20\r\n"sv, false},
    {"empty-quotes", "[KivScrnSvr]\nLineNum=\"\"\nLineDist=''\nCircleNum=\"\"5\nStarNum=\"\n"sv,
     false},
    {"spaces-after-sign", "[KivScrnSvr]\nLineNum=- 5\nLineDist=0x 14\nCircleNum=\" 0x14 \"\n"sv,
     false},
    {"form-feed-around-equals", "[KivScrnSvr]\nLineNum\f=\f20\f\nLineDist=\v5\n"sv, false},
    {"unclosed-header-inside", "[KivScrnSvr]\nLineNum=20\n[Broken\nLineDist=5\n"sv, true},
    {"unclosed-header-before", "[Broken\n[KivScrnSvr]\nLineNum=20\n"sv, false},
    {"wrapping", "[KivScrnSvr]\nLineNum=4294967316\nLineDist=-4294967291\n"sv, false},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed. Some rows depend
// on exact numbers: in "wrapping", 4294967316 is 2^32 + 20 and -4294967291 is 5 - 2^32, so a
// reader that keeps the low 32 bits gets 20 and 5, the values many other rows spell plainly.
std::span<const ProfileCase> profileCases() { return cases; }

// Both the pointers and the characters are const, so a caller can't alter the list for others.
std::span<const char* const> profileKeys() { return keys; }

// Pairs the first two written keys with the same text, in key order.
std::span<const ProfileEntry> writtenEntries() {
  // Must stay static: the returned span only points at this array, and would dangle if the array
  // ended with the call. It is set up on the first call and shared by later ones.
  static const ProfileEntry entries[] = {{writtenKeys[0], writtenText},
                                         {writtenKeys[1], writtenText}};
  return entries;
}
