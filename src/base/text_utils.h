#pragma once
#include <cstdint>

// Terminated byte strings in the system's ANSI code page (GBK). Lengths count bytes. Destination
// buffers belong to the caller and must hold what is written, terminator included.
int TextLength(const char* s);
char* TextEnd(char* s);
void TextCopy(char* dst, const char* src);
// Copies at most n bytes and a terminator: up to n + 1 bytes.
void TextCopyMax(char* dst, const char* src, int n);
void TextAppend(char* dst, const char* src);
void TextAppendMax(char* dst, const char* src, int n);
int TextEquals(const char* a, const char* b);
// 1 when the first min(n, len a, len b) bytes agree.
int TextEqualsPrefix(const char* a, const char* b, int n);
void TextToUpper(char* s);
// A capital becomes small unless the byte before it is 0x80 or above (the lead byte of a GBK
// character); pack keys depend on exactly this rule.
void TextToLower(char* s);
void TextReplaceFirst(char* s, const char* find, const char* repl);

uint32_t IniNameHash(const char* s);
uint32_t PackNameHash(const char* s);
