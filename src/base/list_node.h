#pragma once

// Element of an intrusive doubly linked list; both links are null while the node is in no list.
class ListNode {
 public:
  ListNode() = default;
  virtual ~ListNode() = default;
  ListNode(const ListNode&) = delete;
  ListNode& operator=(const ListNode&) = delete;

  // The following / preceding real node, null when that neighbour is a sentinel.
  ListNode* GetNext() const;
  ListNode* GetPrev() const;
  // Joins the two neighbours and clears both links.
  void Remove();
  int IsLinked() const { return next_ != nullptr && prev_ != nullptr ? 1 : 0; }

 private:
  friend class LinkedList;
  ListNode* next_ = nullptr;
  ListNode* prev_ = nullptr;
};
