#pragma once
#include <string>
#include <vector>

// Exit codes of packtool.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct ListOptions {
  std::string pack;
  std::string namesFile;
};
struct ExtractOptions {
  std::string pack;
  std::vector<std::string> names;
  std::string namesFile;
  std::string outputFolder = ".";
};
struct CreateOptions {
  std::string pack;
  std::string codec;
  std::string magic = "DATAPACK";
  std::string folder;
  std::string namesFile;
  std::string root;
};
struct PackageOptions {
  std::string oldGame;
  std::string newGame;
  std::string codec = "zlib";
  std::string outputFolder = ".";
  // Folders directly below the game roots that are left out, besides those holding package files.
  std::vector<std::string> toolFolders;
  bool check = false;
  bool manifest = true;
  // Names of NEW's data-pack entries, for the manifest (a pack keeps keys only).
  std::string namesFile;
};
struct VerifyUpdateOptions {
  std::string gameRoot;
  std::string update;  // a package file or a tool folder
};
struct MergeOptions {
  std::string target;
  std::string update;
};

// Each subcommand: its exit code; messages go to stdout, errors to stderr.
int RunList(const ListOptions& options);
int RunExtract(const ExtractOptions& options);
int RunCreate(const CreateOptions& options);
int RunVerify(const std::string& pack);
int RunMerge(const MergeOptions& options);
int RunCompact(const std::string& pack);
int RunPackage(const PackageOptions& options);
int RunHash(const std::vector<std::string>& names);
int RunVerifyUpdate(const VerifyUpdateOptions& options);

// Prints "packtool: <subject>: <cause>" on stderr.
void PrintError(const std::string& subject, const std::string& cause);
// Prints "packtool: warning: <text>" on stderr.
void PrintWarning(const std::string& text);
