// The owner window that error boxes are shown with.
#include <gtest/gtest.h>

#include "base/debug_output.h"
#include "base/mem_alloc.h"
#include "support/base/recording_ui.h"

namespace {

class ErrorBoxOwnerTest : public ::testing::Test {
 protected:
  // The owner is shared state and may point at a member of this fixture. Unless it is cleared,
  // later error boxes would be given the address of a destroyed object.
  ~ErrorBoxOwnerTest() override { SetErrorBoxOwner(nullptr); }

  RecordingUi ui_;
  // Only the addresses of these two integers matter: they act as window handles that can be
  // compared.
  int mainWindow_ = 0;
  int otherWindow_ = 0;
};

TEST_F(ErrorBoxOwnerTest, BoxesHaveNoOwnerUntilOneIsSet) {
  ErrorBox("MemStack : Chunk over flow");
  SetErrorBoxOwner(&mainWindow_);
  ErrorBox("%s", "owned");
  // Setting an owner replaces the earlier one. Owners are not stacked, so null afterwards means no
  // owner and not a return to mainWindow_.
  SetErrorBoxOwner(&otherWindow_);
  ErrorBox("%s", "owned by another");
  SetErrorBoxOwner(nullptr);
  ErrorBox("%s", "free again");
  ASSERT_EQ(ui_.boxes.size(), 4u);
  EXPECT_EQ(ui_.boxOwners[0], nullptr);
  EXPECT_EQ(ui_.boxOwners[1], &mainWindow_);
  EXPECT_EQ(ui_.boxOwners[2], &otherWindow_);
  EXPECT_EQ(ui_.boxOwners[3], nullptr);
  EXPECT_EQ(ui_.boxes[1], "owned");
}

TEST_F(ErrorBoxOwnerTest, TheLibrarysOwnFailuresAreShownOverTheOwner) {
  SetErrorBoxOwner(&mainWindow_);
  // A negative size fails and returns null. The allocator reports this through the same error box,
  // so the owner applies without the caller passing it.
  EXPECT_EQ(g_MemAlloc(-1), nullptr);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0], "g_MemAlloc() Failed, Size = -1");
  EXPECT_EQ(ui_.boxOwners[0], &mainWindow_);
}

}  // namespace
