#pragma once
#include <string>
#include <string_view>

// A path the operating system gave (the current directory, the executable's path, a command-line
// path) whose names GBK cannot all write keeps its leading part in the operating system's own form:
//
//   0xFF <leading part: UTF-8, '/' separated> 0xFF <tail: "\name\name" in GBK>
//
// 0xFF is never a GBK byte and never in UTF-8, so no GBK name starts like this. The core joins
// "\\" + name onto such a path as onto any other and never looks inside the marks; only the
// platform reads them. Inside the marks the bytes '\\', 0xFE and 0xFF are written as 0xFE and
// '1', '2' or '3': the part then holds no '\' that a search for the last separator would find,
// and no second mark. A path whose first mark is not closed has no marked part.

// The length of the marked part, both marks included; 0 for a path without one.
size_t MarkedPartLength(std::string_view path);

// The leading part in the operating system's form and the GBK tail after it. False for a path
// without a marked part.
bool DecodeMarkedPath(std::string_view path, std::string* nativeHead, std::string_view* gbkTail);

// The marked path of a leading part in the operating system's form and a GBK tail.
std::string EncodeMarkedPath(std::string_view nativeHead, std::string_view gbkTail);

// The system's form of a full native path ('/' separated) that GBK cannot write as a whole: the
// components up to the last one for which `roundTrips` is false are kept in the marked part,
// the rest follow as GBK (`toGbk`), each after a '\'. So a path below the same folder starts with
// the same marked part, and the folder of a file is found at its last '\'.
std::string MarkedPathFromNative(std::string_view native, bool (*roundTrips)(std::string_view),
                                 std::string (*toGbk)(std::string_view));

// Splits a path at its last separator after the marked part (the folder keeps no separator at
// its end); in the GBK tail a character's second byte is never taken for a separator. False when
// there is none: the last name then lies in the marked part, where only the platform may split it.
bool SplitAfterMarkedPart(const std::string& path, std::string* folder, std::string* name);
