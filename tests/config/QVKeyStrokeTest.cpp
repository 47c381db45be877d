/*
 * Checks how a keystroke is packed into one number, named, written as text and sorted. The tests
 * build strokes from a virtual key code and modifier bits with Of, then compare the packed code,
 * the key name, the bracketed text and the sort group with tables of expected values. The tables
 * share no state, so a row can be added to one without touching the others. The last test puts
 * strokes in a std::set, so it relies on the type's own less-than.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "config/QVKeyStroke.h"

using nbconfig::QVKeyStroke;

namespace {

constexpr uint32_t S = QVKeyStroke::kShift, C = QVKeyStroke::kCtrl, A = QVKeyStroke::kAlt;

// The key code sits above the low 16 bits and the modifiers below: 116 is 0x74, and Shift with
// Ctrl gives 3, hence 0x740003.
TEST(KeyStroke, CodesCarryKeyAndModifierBits) {
  EXPECT_EQ(QVKeyStroke::Of(116, S | C).code, 0x740003u);
  EXPECT_EQ(QVKeyStroke::Of(32, 0).code, 0x200000u);
  EXPECT_EQ(QVKeyStroke::Of(116, S | C).VirtualKey(), 116u);
  EXPECT_EQ(QVKeyStroke::Of(116, S | C).Modifiers(), 3u);
  EXPECT_EQ(QVKeyStroke::FromText(QVKeyStroke::Of(65, C).ToText()), QVKeyStroke::Of(65, C));
}

TEST(KeyStroke, KeyNames) {
  // Codes 37 and 39 have no word of their own, unlike 38 (UP) and 40 (DN), so they read as the
  // characters % and '. Code 110 reads as n in the same way, which looks like a keypad name with
  // its sign left off.
  struct Case {
    uint32_t vk;
    const char* name;
  } cases[] = {
      {19, "Pause"}, {27, "ESC"},   {32, "Space"}, {33, "PGUP"},  {34, "PGDN"},   {35, "END"},   {36, "HOME"},
      {37, "%"},  {38, "UP"},    {39, "'"}, {40, "DN"},    {44, "PntScn"}, {45, "INS"},   {46, "DEL"},
      {96, "n0"},    {101, "n5"},   {105, "n9"},   {106, "n*"},   {107, "n+"},    {109, "n-"},   {110, "n"},
      {111, "n/"},   {112, "F1"},   {118, "F7"},   {123, "F12"},  {145, "ScrLck"}, {186, ";"},   {187, "="},
      {188, ","},    {189, "-"},    {190, "."},    {191, "/"},    {192, "~"},     {219, "["},    {220, "\\"},
      {221, "]"},    {222, "\""},   {8, "BACKSPACE"}, {9, "TAB"}, {13, "ENTER"}, {'A', "A"},    {'Z', "Z"},    {'0', "0"},     {'9', "9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QVKeyStroke::KeyName(c.vk), c.name) << c.vk;
  }
  // An unnamed key reads as the character of its code.
  EXPECT_EQ(QVKeyStroke::KeyName(124), std::string(1, '|'));
}

// Modifiers come out in the fixed order SHIFT, CTRL, ALT, and the key part is the plain key name,
// with no escaping of characters such as the quote.
TEST(KeyStroke, BracketTexts) {
  struct Case {
    uint32_t vk, mods;
    const char* text;
  } cases[] = {
      {118, 0, "<F7>"},
      {'A', C, "<CTRL+A>"},
      {101, S | C | A, "<SHIFT+CTRL+ALT+n5>"},
      {32, A, "<ALT+Space>"},
      {32, 0, "<Space>"},
      {46, S | C | A, "<SHIFT+CTRL+ALT+DEL>"},
      {115, A, "<ALT+F4>"},
      {'X', S, "<SHIFT+X>"},
      {'X', S | C, "<SHIFT+CTRL+X>"},
      {'X', S | A, "<SHIFT+ALT+X>"},
      {'X', C | A, "<CTRL+ALT+X>"},
      {37, C, "<CTRL+%>"},
      {39, 0, "<'>"},
      {110, S, "<SHIFT+n>"},
  };
  for (const Case& c : cases) EXPECT_EQ(QVKeyStroke::Of(c.vk, c.mods).ToBracketText(), c.text) << c.text;
}

TEST(KeyStroke, SortGroupsAndOrder) {
  struct Case {
    uint32_t vk;
    int group;
  } cases[] = {
      {112, 1}, {123, 1}, {124, 0}, {187, 2}, {189, 2}, {219, 2}, {220, 2}, {221, 2}, {96, 3},  {105, 3},
      {106, 3}, {107, 3}, {109, 3}, {111, 3}, {108, 0}, {110, 0}, {33, 4},  {34, 4},  {35, 4},  {36, 4},
      {45, 4},  {46, 4},  {19, 40}, {44, 40}, {145, 40}, {'A', 0}, {'5', 0}, {37, 0},  {27, 0},  {32, 0},
      {186, 0}, {188, 0}, {190, 0}, {191, 0}, {192, 0}, {222, 0},
  };
  // GetSortGroup takes the packed code, not the key code. Ctrl is set here to show that modifier
  // bits do not affect the group.
  for (const Case& c : cases) EXPECT_EQ(QVKeyStroke::GetSortGroup(QVKeyStroke::Of(c.vk, C).code), c.group) << c.vk;

  // Group 0 first, then by group; within a group by code, one key's strokes together, bare first.
  std::vector<QVKeyStroke> keys = {QVKeyStroke::Of(19, 0),  QVKeyStroke::Of(123, 0), QVKeyStroke::Of('Z', C),
                                   QVKeyStroke::Of('Z', 0), QVKeyStroke::Of(124, 0), QVKeyStroke::Of(110, 0),
                                   QVKeyStroke::Of(96, 0),  QVKeyStroke::Of(33, A),  QVKeyStroke::Of('Z', S),
                                   QVKeyStroke::Of(187, 0), QVKeyStroke::Of(112, 0)};
  // The set drops strokes that compare equal, so getting all eleven back also shows that the
  // ordering tells the three Z strokes apart.
  std::set<QVKeyStroke> sorted(keys.begin(), keys.end());
  std::vector<QVKeyStroke> order(sorted.begin(), sorted.end());
  EXPECT_EQ(order, (std::vector<QVKeyStroke>{QVKeyStroke::Of('Z', 0), QVKeyStroke::Of('Z', S), QVKeyStroke::Of('Z', C),
                                              QVKeyStroke::Of(110, 0), QVKeyStroke::Of(124, 0), QVKeyStroke::Of(112, 0),
                                              QVKeyStroke::Of(123, 0), QVKeyStroke::Of(187, 0), QVKeyStroke::Of(96, 0),
                                              QVKeyStroke::Of(33, A), QVKeyStroke::Of(19, 0)}));
}

}  // namespace
