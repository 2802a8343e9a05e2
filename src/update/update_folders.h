#pragma once
#include <string>

// The two folders an update works in, named once, as full paths, when it starts: the tool's folder
// (the current directory when the worker was made) and the game root (its parent). Every file of
// the update is named by joining a name to one of them, so that no step depends on where the
// process's current directory happens to stand. The paths stay in the form the system gave them;
// only the names joined to them come from the package.
class UpdateFolders {
 public:
  // Names the tool folder and its parent, from the tool folder's own full path; the current
  // directory stays where it is. False when the path names no folder below another.
  bool Fix(const std::string& toolFolder);
  bool fixed() const { return !gameRoot_.empty(); }
  const std::string& gameRoot() const { return gameRoot_; }
  const std::string& toolFolder() const { return toolFolder_; }

  // A file of the game root, or of the tool folder, by its name there. One leading '\' is dropped:
  // the name then starts at the folder itself, as it does without it.
  std::string GameFile(const std::string& name) const { return Join(gameRoot_, name); }
  std::string ToolFile(const std::string& name) const { return Join(toolFolder_, name); }

  // A name of a file in a folder as it is joined to the folder: without one leading '\'.
  static std::string InFolder(const std::string& name);

  // True when every folder a name of the tool folder passes through is a folder of the tool
  // folder's own tree: there, not a link to somewhere else (nor missing). A file so named is
  // written and deleted inside the tool folder and nowhere else.
  bool InToolTree(const std::string& name) const;

  // True when a name relative to the game root leads into the sub-folder `folder` of the tool
  // folder, under any spelling that the system takes for the same folder.
  bool ReachesToolSubfolder(const std::string& gameName, const char* folder) const;

 private:
  static std::string Join(const std::string& folder, const std::string& name);

  std::string toolFolder_;
  std::string gameRoot_;
  // The tool folder's name in the game root, as the system spells it.
  std::string toolName_;
};
