#pragma once
#include <string>
#include <vector>

// Names of files and folders as a case-insensitive system compares them: split into components at
// '\' and '/' (a byte after a GBK lead byte belongs to its character), with empty and "."
// components dropped, trailing blanks and dots removed (the system drops them) and ASCII letters
// lowered.
std::vector<std::string> FoldedComponents(const std::string& name);

// The components of a name as written, without empty and "." ones.
std::vector<std::string> Components(const std::string& name);

// True when the folded components of a name begin with those of `folders`, each equal or, where
// it is a folder the name leads through, possibly a short alias the system made up for it (one
// with a '~' in it).
bool MayLeadInto(const std::vector<std::string>& name, const std::vector<std::string>& folders);

// The last component of a path, as written (GBK-aware); the whole text when it has no separator.
std::string LastComponent(const std::string& path);
