#pragma once

// A copy of Mendwell.exe that another copy started with administrator rights (see
// UiServices::StartElevated) is given the starter's process id and the tool folder. It waits
// here, before the start-up guard, until the starter has ended (it holds the guard and the game's
// lock until then), and moves into the tool folder, which an elevated start may not keep as the
// current directory. Without those arguments nothing happens.
class StarterWait {
 public:
  // Reads the process's command line; waits at most kMaxWaitMs for the starter.
  static void FromCommandLine();

 private:
  // The starter ends right after the elevated copy has started; far longer means it hangs, and
  // then the start-up guard refuses as beside any other copy.
  static constexpr unsigned kMaxWaitMs = 60000;
};
