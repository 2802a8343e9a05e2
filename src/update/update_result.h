#pragma once

// Result codes of the update and of every step of it: kUpdateOk, or a failure the user has been
// told of (by the step, or by its caller where the step says so). The installation stages' own
// codes are shown only in their message boxes; the update passes kRootFilesFailed or
// kDataPackFailed on.
enum UpdateResult : int {
  kUpdateOk = 0,
  kNoVersionFile = -1,
  kNoTargetVersion = -2,
  kVersionMismatch = -3,
  kNoPackage = -4,
  kNoFileList = -5,
  kPackageNotAPack = -11,
  kMemberMissing = -12,
  kMemberNotWritten = -13,
  kRootFilesFailed = -14,
  kDataPackFailed = -15,
  // The new versions could not be recorded in "Server.Ini"; the update was undone.
  kVersionsNotWritten = -16,
  // The update did not start: an interrupted one could be neither undone nor completed, or the
  // installed versions could not be read. The status line says so; no code is shown.
  kVersionCheckFailed = -17,
  // The update may not write a folder or file of the game; nothing was changed. The message names
  // it.
  kNoWriteRights = -18,
  // As kNoWriteRights, but the player chose to start the tool again with administrator rights and
  // that copy has started: it takes the update over once this one has ended. Nothing is shown.
  kRestartedElevated = -19,

  // Root-file installation.
  kRootMemberMissing = -21,
  kRootListUnreadable = -22,
  kRootPackUnreadable = -23,
  kRootEntryMissing = -24,
  kRootFileNotWritten = -25,

  // Data-pack rebuild.
  kPatchMemberMissing = -31,
  kNoLocalPack = -32,
  kPatchFileMissing = -33,
  kPatchFileEmpty = -34,
  kPatchFileShort = -35,
  kPatchNotAPack = -36,
  kLocalPackNotWritten = -37,
  kLocalPackDamaged = -38,

  // Several packages: their plan is refused before anything changes.
  kPackageGap = -41,        // no package leads to the next version
  kPackageDuplicate = -42,  // two packages lead to one version
};
