/*
 * Keeps nodes in order through links stored inside them, adding and removing at both ends in
 * constant time; the nodes belong to the caller and are never freed here.
 */
#pragma once
#include "base/list_node.h"

// An intrusive list between two sentinel nodes; empty is head <-> tail.
class LinkedList {
 public:
  LinkedList();
  // The outermost nodes point back at this object's own sentinels, which a copy would not change.
  LinkedList(const LinkedList&) = delete;
  LinkedList& operator=(const LinkedList&) = delete;

  void AddHead(ListNode* node);
  void AddTail(ListNode* node);
  ListNode* GetHead() const;
  ListNode* GetTail() const;
  ListNode* RemoveHead();
  ListNode* RemoveTail();
  int IsEmpty() const { return head_.next_ == &tail_ ? 1 : 0; }
  int GetCount() const;

 private:
  static void LinkBetween(ListNode* node, ListNode* before, ListNode* after);
  ListNode head_;
  ListNode tail_;
};
