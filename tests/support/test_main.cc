// The main of the test programs from the codec layer up: like every program, they install the
// codecs' ini packer first thing, and then run their tests.
#include <gtest/gtest.h>

#include "codec/codec_ini_packer.h"

int main(int argc, char** argv) {
  InstallCodecIniPacker();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
