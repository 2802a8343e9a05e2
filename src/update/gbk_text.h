#pragma once

// A text cut to a byte limit may end in the first byte of a GBK character whose second byte was
// cut off; that byte is removed, so that nothing stray is shown after the cut.
void DropBrokenGbkTail(char* text);
