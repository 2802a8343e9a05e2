#include "root_list_plan.h"

#include "platform/text_encoding.h"

namespace {

std::string Shown(const std::string& name) { return "\"" + GbkToUtf8(name.c_str()) + "\""; }

// Why the update job could not install NEW's file into OLD's tree; empty when it can.
std::string InstallProblem(const std::string& name, const GameTree& oldTree,
                           const GameTree& newTree) {
  const GameTree::File& file = newTree.files().at(name);
  if (name.find_first_of("\r\n") != std::string::npos)
    return Shown(name) + ": a name with a line break cannot be listed";
  if (name.size() > kRootNameMaxChars)
    return Shown(name) + ": longer than " + std::to_string(kRootNameMaxChars) +
           " bytes, the longest name a root list holds";
  if (!file.folder.empty() && !oldTree.HasFolder(file.folder))
    return Shown(name) + ": its folder " + Shown(file.folder) +
           " does not exist in OLD, and the update creates no folders";
  if (oldTree.HasFolder(name)) return Shown(name) + ": OLD has a folder of that name";
  return "";
}

}  // namespace

bool RootListPlan::Make(const RootFileDiff& diff, const GameTree& oldTree, const GameTree& newTree,
                        const InstalledVersions& oldVersions, const InstalledVersions& newVersions,
                        std::vector<std::string>* problems) {
  const size_t before = problems->size();
  names = diff.added;
  names.insert(names.end(), diff.changed.begin(), diff.changed.end());
  for (const std::string& name : names) {
    const std::string problem = InstallProblem(name, oldTree, newTree);
    if (!problem.empty()) problems->push_back(problem);
  }
  const int32_t target = newVersions.version;
  // The secondary keys: each is raised by the root files of its kind.
  for (const GameVersions::Key& rule : GameVersions::kKeys) {
    if (rule.kind == VersionKind::kVersion) continue;
    bool raised = false;
    for (const std::string& name : names)
      raised = raised || GameVersions::RaisedBy(name, oldVersions.updateApp) == rule.kind;
    const int32_t wanted = newVersions.*rule.field;
    const int32_t kept = oldVersions.*rule.field;
    const int32_t result = raised ? target : kept;
    if (result == wanted) continue;
    const std::string key = std::string("\"") + rule.name + "\"";
    if (raised) {
      problems->push_back("NEW's Server.Ini keeps " + key + " at " + std::to_string(wanted) +
                          ", but the root files of the package make the update set it to " +
                          std::to_string(target));
      continue;
    }
    if (wanted != target) {
      problems->push_back("NEW's Server.Ini has " + key + "=" + std::to_string(wanted) +
                          "; the update can only keep OLD's " + std::to_string(kept) +
                          " or set it to " + std::to_string(target));
      continue;
    }
    // An unchanged file of the right kind that the update can install raises the key.
    std::string carrier;
    for (const auto& [name, file] : newTree.files()) {
      if (GameVersions::RaisedBy(name, oldVersions.updateApp) == rule.kind &&
          InstallProblem(name, oldTree, newTree).empty()) {
        carrier = name;
        break;
      }
    }
    if (carrier.empty()) {
      problems->push_back("NEW's Server.Ini raises " + key + " to " + std::to_string(target) +
                          ", but NEW has no root file whose installation raises it");
      continue;
    }
    names.push_back(carrier);
    carriers.push_back(carrier + " (" + rule.name + ")");
  }
  if (names.size() > kRootListMaxNames)
    problems->push_back(std::to_string(names.size()) + " root files; a root list holds at most " +
                        std::to_string(kRootListMaxNames));
  return problems->size() == before;
}
