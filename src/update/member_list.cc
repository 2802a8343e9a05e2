#include "update/member_list.h"

#include "update/folder_name.h"
#include "update/relative_name.h"
#include "update/text_list_reader.h"
#include "update/update_journal.h"

namespace {

constexpr size_t kMaxMemberChars = 259;

bool IsSkippedMemberLine(const std::string& line) {
  return line == "." || line == "?" || line == "*";
}

// True when a name of the tool folder leads into the folder where an earlier version of the tool
// kept its journal.
bool IsJournalFolderName(const std::string& toolName) {
  return MayLeadInto(FoldedComponents(toolName),
                     FoldedComponents(UpdateJournal::kLegacyFolderName));
}

}  // namespace

bool MemberList::Read(TextListReader* list, const PackageFolder& package,
                      std::vector<std::string>* names, std::string* refused) {
  std::string line;
  bool cut = false;
  for (int lines = 0; lines < kMaxMembers && list->ReadLine(&line, kMaxMemberChars, &cut);
       ++lines) {
    if (line.empty()) break;
    if (IsSkippedMemberLine(line)) continue;
    if (!IsContainedRelativeName(UpdateFolders::InFolder(line).c_str()) ||
        IsJournalFolderName(package.InTool(line)) || !package.InTree(line)) {
      *refused = line;
      return false;
    }
    names->push_back(line);
    if (cut) break;
  }
  return true;
}
