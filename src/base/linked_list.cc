/*
 * Every insertion goes through LinkBetween and every removal through ListNode::Remove. The
 * sentinels give each real node two neighbours, so neither needs a case for an empty list.
 */
#include "base/linked_list.h"

LinkedList::LinkedList() {
  head_.next_ = &tail_;
  tail_.prev_ = &head_;
}

// The node must be in no list, as its old neighbours are not updated; before and after must be
// adjacent.
void LinkedList::LinkBetween(ListNode* node, ListNode* before, ListNode* after) {
  node->prev_ = before;
  node->next_ = after;
  before->next_ = node;
  after->prev_ = node;
}

void LinkedList::AddHead(ListNode* node) { LinkBetween(node, &head_, head_.next_); }
void LinkedList::AddTail(ListNode* node) { LinkBetween(node, tail_.prev_, &tail_); }

ListNode* LinkedList::GetHead() const { return IsEmpty() ? nullptr : head_.next_; }
ListNode* LinkedList::GetTail() const { return IsEmpty() ? nullptr : tail_.prev_; }

ListNode* LinkedList::RemoveHead() {
  ListNode* node = GetHead();
  if (node != nullptr) node->Remove();
  return node;
}

ListNode* LinkedList::RemoveTail() {
  ListNode* node = GetTail();
  if (node != nullptr) node->Remove();
  return node;
}

// Walks the whole list, so the cost grows with its length.
int LinkedList::GetCount() const {
  int count = 0;
  for (ListNode* node = GetHead(); node != nullptr; node = node->GetNext()) ++count;
  return count;
}
