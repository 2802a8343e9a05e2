/*
 * Checks an intrusive doubly linked list: the items derive from ListNode, live on the test's stack
 * and are linked by address, so the removing calls hand back the very pointers that were added.
 * Two helpers walk the list from either end and join the one-letter names into a string. Comparing
 * both strings shows a link that was repaired on one side only.
 */
#include "base/linked_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Item : ListNode {
  explicit Item(char n) : name(n) {}
  char name;
};

std::string Forward(const LinkedList& list) {
  std::string names;
  for (ListNode* node = list.GetHead(); node != nullptr; node = node->GetNext()) {
    // The downcast holds because these tests link nothing but Item objects.
    names += static_cast<Item*>(node)->name;
  }
  return names;
}

std::string Backward(const LinkedList& list) {
  std::string names;
  for (ListNode* node = list.GetTail(); node != nullptr; node = node->GetPrev()) {
    names += static_cast<Item*>(node)->name;
  }
  return names;
}

TEST(LinkedListTest, EmptyListHasNoRealNodes) {
  LinkedList list;
  EXPECT_EQ(list.IsEmpty(), 1);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetTail(), nullptr);
  EXPECT_EQ(list.RemoveHead(), nullptr);
  EXPECT_EQ(list.RemoveTail(), nullptr);
}

TEST(LinkedListTest, AddRemoveAndWalkBothWays) {
  LinkedList list;
  Item a('a'), b('b'), c('c'), d('d');
  EXPECT_EQ(a.IsLinked(), 0);
  list.AddTail(&b);
  list.AddHead(&a);
  list.AddTail(&c);
  list.AddTail(&d);
  EXPECT_EQ(Forward(list), "abcd");
  EXPECT_EQ(Backward(list), "dcba");
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(c.IsLinked(), 1);

  // The last real node knows it: its next neighbour is the tail sentinel.
  EXPECT_EQ(d.GetNext(), nullptr);
  EXPECT_EQ(a.GetPrev(), nullptr);

  // The node unlinks itself and needs no list argument.
  c.Remove();
  EXPECT_EQ(c.IsLinked(), 0);
  EXPECT_EQ(c.GetNext(), nullptr);
  EXPECT_EQ(Forward(list), "abd");
  EXPECT_EQ(list.RemoveHead(), &a);
  EXPECT_EQ(list.RemoveTail(), &d);
  EXPECT_EQ(Forward(list), "b");
  EXPECT_EQ(Backward(list), "b");
  EXPECT_EQ(list.RemoveHead(), &b);
  EXPECT_EQ(list.IsEmpty(), 1);
  EXPECT_EQ(a.IsLinked() + b.IsLinked() + d.IsLinked(), 0);

  // A removed node can be linked again, also a second Remove is harmless.
  b.Remove();
  list.AddHead(&b);
  EXPECT_EQ(Forward(list), "b");
  // The items are declared after the list and so destroyed before it; b is taken out while both
  // still exist.
  b.Remove();
}

}  // namespace
