#include "base/list_node.h"

// A sentinel is recognised by its outer link being null: the head has no previous node and the
// tail no next node.
ListNode* ListNode::GetNext() const {
  if (next_ == nullptr || next_->next_ == nullptr) return nullptr;
  return next_;
}

ListNode* ListNode::GetPrev() const {
  if (prev_ == nullptr || prev_->prev_ == nullptr) return nullptr;
  return prev_;
}

void ListNode::Remove() {
  if (next_ != nullptr) next_->prev_ = prev_;
  if (prev_ != nullptr) prev_->next_ = next_;
  next_ = nullptr;
  prev_ = nullptr;
}
