// The start-up checks in their order, with the windows of a fake desktop.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/startup_guard.h"
#include "platform/instance_lock.h"
#include "platform/ui_services.h"
#include "support/base/temp_dir.h"
#include "support/platform/posix/runtime_dir.h"

namespace {

// Windows by title; message boxes recorded as "caption: text". Installs itself.
class FakeDesktop final : public UiServices {
 public:
  // InstallUiServices returns the services that were in place before, and the destructor puts them
  // back. titles_ is declared ahead of previous_ and so is filled before the object becomes
  // reachable through the install.
  explicit FakeDesktop(std::set<std::string> titles)
      : titles_(std::move(titles)), previous_(InstallUiServices(this)) {}
  // Fakes that overlap must end in the reverse order of their construction, or an older one would
  // stay installed after its end.
  ~FakeDesktop() override { InstallUiServices(previous_); }

  WindowHandle FindTopWindow(const char* className, const char* title) override {
    // A search that gives a class name, or gives no title, finds nothing. The title has to match
    // byte for byte, blanks and case included.
    if (className != nullptr || title == nullptr || titles_.count(title) == 0) return nullptr;
    // The fake has no real windows, so its own address serves as a non-null handle.
    return this;
  }
  void SendDebugLine(WindowHandle, const char*) override {}
  void ShowMessageBox(WindowHandle, const char* text, const char* caption) override {
    boxes.push_back(std::string(caption) + ": " + text);
  }

  // One entry for each box in the order shown, so the tests can check both the number and the
  // sequence.
  std::vector<std::string> boxes;

 private:
  std::set<std::string> titles_;
  UiServices* previous_;
};

// GBK texts.
const std::string kError = "\xB4\xED\xCE\xF3";  // 错误
// Built as caption, ": " and text, the same form ShowMessageBox records. kError must be defined
// first, as these strings are initialised in the order they are written.
const std::string kAnotherCopy = kError +
                                 ": "
                                 "\xD2\xD1\xBE\xAD\xD3\xD0\xD2\xBB\xB8\xF6\xB8\xFC\xD0\xC2\xB3\xCC"
                                 "\xD0\xF2\xD5\xFD\xD4\xDA\xD4\xCB\xD0\xD0\xA3\xA1";
const std::string kClient = kError +
                            ": "
                            "\xB7\xA2\xCF\xD6\xD3\xCE\xCF\xB7\xBF\xCD\xBB\xA7\xB6\xCB\xD5\xFD\xD4"
                            "\xDA\xD4\xCB\xD0\xD0\xA3\xAC "
                            "\xC7\xEB\xCF\xC8\xB9\xD8\xB1\xD5\xBF\xCD\xBB\xA7\xB6\xCB\xBA\xF3\xD4"
                            "\xD9\xD4\xCB\xD0\xD0\xB8\xFC"
                            "\xD0\xC2\xB3\xCC\xD0\xF2!";
const std::string kUpdater =
    kError +
    ": "
    "\xB7\xA2\xCF\xD6\xD7\xD4\xB6\xAF\xB8\xFC\xD0\xC2\xB9\xA4\xBE\xDF\xD5\xFD\xD4\xDA\xD4\xCB\xD0"
    "\xD0"
    "\xA3\xAC \xCE\xDE\xB7\xA8\xD6\xB4\xD0\xD0\xC0\xEB\xCF\xDF\xB8\xFC\xD0\xC2\xB0\xFC\xA3\xA1";
// The blank between the Latin part and the GBK part belongs to the title. The last near miss
// leaves it out and must not be found.
const std::string kUpdaterTitle = "OrvaneOnline \xB8\xFC\xD0\xC2\xB9\xA4\xBE\xDF";

class StartupGuardTest : public ::testing::Test {
 protected:
  TempDir temp_;
  // Declared after temp_ because it takes that folder's path, which also means it is destroyed
  // before the folder.
  ScopedRuntimeDir runtime_{temp_.path()};
};

TEST_F(StartupGuardTest, RefusesInTheOrderOfTheChecks) {
  struct Case {
    const char* name;
    bool anotherCopy;
    std::set<std::string> windows;
    const std::string* box;  // null: the tool may run
  };
  const Case cases[] = {
      {"nothing runs", false, {}, nullptr},
      {"client", false, {"Orvane Online"}, &kClient},
      {"2.5D client", false, {"Orvane2.5D"}, &kClient},
      {"online updater", false, {kUpdaterTitle}, &kUpdater},
      {"client and updater: the client is named",
       false,
       {"Orvane Online", kUpdaterTitle},
       &kClient},
      {"another copy before everything", true, {"Orvane Online", kUpdaterTitle}, &kAnotherCopy},
      {"another copy alone", true, {}, &kAnotherCopy},
      // Only the exact titles count.
      {"near misses",
       false,
       {"Orvane  Online", "Orvane Online ", "orvane online", "Orvane2.5d",
        "OrvaneOnline\xB8\xFC\xD0\xC2\xB9\xA4\xBE\xDF"},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one pass of the loop, as does the guard below. The lock must be free again for the
    // next case: two cases in a row expect to acquire it, and the last one expects the tool to
    // run.
    InstanceLock otherCopy;
    if (c.anotherCopy) {
      // This has to be the lock name StartupGuard itself takes. Under any other name the guard
      // would not notice this holder.
      ASSERT_EQ(otherCopy.Acquire("Tamberlin_QRX_Mendwell_v1"), InstanceLock::Result::kAcquired);
    }
    FakeDesktop desktop(c.windows);
    StartupGuard guard;
    EXPECT_EQ(guard.CheckStartup(), c.box == nullptr);
    if (c.box == nullptr) {
      EXPECT_TRUE(desktop.boxes.empty());
    } else {
      // Comparing the whole list also proves that the checks stop at the first refusal: with
      // client and updater both open, one box appears and not two.
      EXPECT_EQ(desktop.boxes, std::vector<std::string>{*c.box});
    }
  }
}

TEST_F(StartupGuardTest, ARefusedCopyStillHoldsTheLockUntilItEnds) {
  FakeDesktop desktop({"Orvane Online"});
  StartupGuard refused;
  EXPECT_FALSE(refused.CheckStartup());
  StartupGuard second;
  // The client window is still open, yet the second guard reports another copy. The first guard
  // took the lock before it looked at windows and keeps it while it exists, although it was
  // refused.
  EXPECT_FALSE(second.CheckStartup());
  ASSERT_EQ(desktop.boxes.size(), 2u);
  EXPECT_EQ(desktop.boxes[1], kAnotherCopy);
}

}  // namespace
