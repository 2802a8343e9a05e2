/*
 * Reads the whole file into memory and then cuts it at each line feed, so that a line crossing two
 * read chunks needs no special care; the names are appended to what the list already holds.
 */
#include "names_file.h"

#include "base/disk_file.h"
#include "tool_paths.h"

bool LoadNamesFile(const std::string& path, std::vector<std::string>* names, std::string* error) {
  std::string libraryName;
  if (!ToLibraryName(path, &libraryName, error)) return false;
  DiskFile file;
  if (!file.OpenRead(libraryName.c_str())) {
    *error = "cannot open the names file";
    return false;
  }
  std::string text;
  char chunk[4096];
  for (int32_t got; (got = file.Read(chunk, sizeof chunk)) > 0;) text.append(chunk, got);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed runs to the end of the text; `start` then passes the size
    // and ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names->push_back(line);
    start = end + 1;
  }
  return true;
}
