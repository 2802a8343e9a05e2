#include "update/stage_members.h"

#include "update/package_layout.h"

UpdateResult StageMembers::Find(const InstallContext& context, const char* stage,
                                UpdateResult missingCode, const char* missingText) {
  list = PackageLayout::ListMember(stage, context.target.version);
  data = PackageLayout::DataMember(stage, context.target.version);
  const bool hasList = context.package.Has(list);
  const bool hasData = context.package.Has(data);
  if (hasList != hasData) {
    context.reporter.ShowMessage("%s", missingText);
    return missingCode;
  }
  present = hasList;
  return kUpdateOk;
}
