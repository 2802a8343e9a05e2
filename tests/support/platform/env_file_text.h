#pragma once
#include <string>

class Env;

// The whole file at `path` as `env` reads it; "<missing>" when it cannot be opened, "<short>"
// when it reads shorter than its size.
std::string EnvFileText(Env& env, const char* path);
