#pragma once

// Asks the compiler to check a printf-style format against its arguments where it can do so.
// `formatIndex` and `firstArgument` count the function's parameters from 1. Compilers without
// the check get nothing.
#if defined(__GNUC__) || defined(__clang__)
#define MW_PRINTF_FORMAT(formatIndex, firstArgument) \
  __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define MW_PRINTF_FORMAT(formatIndex, firstArgument)
#endif
