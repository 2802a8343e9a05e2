/*
 * Gives the worker's update stages bodies that touch no file or state; version reads and writes
 * always report failure.
 */
#include "update/update_worker.h"

bool UpdateWorker::ReadVersions() { return false; }
bool UpdateWorker::WriteVersion(VersionKind, int32_t) { return false; }
// The missing-file code comes back without any look at the disk.
int UpdateWorker::UnpackPackage() { return kNoVersionFile; }
int UpdateWorker::InstallRootFiles() { return 0; }
int UpdateWorker::RebuildLocalPack() { return 0; }
void UpdateWorker::WriteClearUpScript() {}
void UpdateWorker::OnMergeProgress(int32_t, int32_t) {}
void UpdateWorker::MergeProgressThunk(void*, uint32_t, uint32_t) {}
