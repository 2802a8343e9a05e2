#pragma once
#include <string>
#include <string_view>

// A line of text as the journal keeps it on the disk: "<checksum> <text>\n", the checksum being
// the CRC-32 of the text in eight upper-case hex digits. A line that a power cut tore, or that
// was damaged on the disk later, no longer matches its checksum and is told from one written whole.
std::string SealLine(std::string_view text);

// The text of a sealed line given without its '\n': false when the line is no sealed line or its
// checksum does not match.
bool OpenSealedLine(std::string_view line, std::string_view* text);
