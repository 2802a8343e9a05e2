/*
 * Turns a compressed ini image into text and saves text as such an image: a header, then one
 * packed block. Loading checks the header's lengths against the image before decoding into memory
 * taken from the caller's stack. Saving encodes into a temporary block, decodes the result again
 * to compare it with the text, and only then replaces the file. Each call makes its own codec,
 * while one static packer object serves the whole process.
 */
#include "codec/codec_ini_packer.h"

#include <algorithm>

#include "base/debug_output.h"
#include "base/file_replacement.h"
#include "base/mem_block.h"
#include "base/mem_utils.h"
#include "base/packed_ini_header.h"
#include "codec/codec_factory.h"

namespace {

// Room for whatever a codec may produce: a whole block for the block codecs, the plain length
// it is asked for (LHA), the packed length (store), and two spare bytes behind the text.
uint64_t DecodeCapacity(uint32_t plainLength, uint32_t packedLength) {
  // The sums are 64-bit so that a length near the 32-bit limit cannot wrap to a small capacity. A
  // plain length of 100 still gives 65536, one of 70000 gives 70002.
  return std::max<uint64_t>(
      {kCodecBlockSize, uint64_t{plainLength} + 2, uint64_t{packedLength} + 2});
}

char* UnpackFailed(const char* path) {
  DebugPrint("Ini file unpack fail : %s", path);
  return nullptr;
}

// True when the stream decodes to exactly the text.
bool DecodesBack(Codec& codec, const uint8_t* text, uint32_t length, uint8_t* stream,
                 uint32_t streamLength) {
  MemBlock plain;
  const uint64_t capacity = DecodeCapacity(length, streamLength);
  if (capacity > INT32_MAX || plain.Resize(static_cast<int32_t>(capacity)) == nullptr) return false;
  CodecBuffers buffers{plain.Data(), length, stream, streamLength};
  // The lengths are compared first, so the byte comparison runs only over what the decoder
  // reported as written.
  return codec.Decode(buffers) && buffers.plainLength == length &&
         g_MemEqual(plain.Data(), text, length);
}

}  // namespace

void InstallCodecIniPacker() {
  static CodecIniPacker packer;
  InstallIniPacker(&packer);
}

char* CodecIniPacker::Unpack(MemStack& stack, uint8_t* image, int32_t imageLength, const char* path,
                             int32_t* textLength) {
  // This must come before the packed length check, whose subtraction would otherwise go negative
  // and turn into a huge unsigned number.
  if (imageLength < kPackedIniHeaderSize) return UnpackFailed(path);
  const PackedIniHeader header = LoadPackedIniHeader(image);
  CodecHandle codec(header.codecType);
  if (!codec) return nullptr;
  if (header.packedLength > static_cast<uint32_t>(imageLength - kPackedIniHeaderSize)) {
    return UnpackFailed(path);
  }
  const uint64_t capacity = DecodeCapacity(header.plainLength, header.packedLength);
  // Alloc takes a signed 32-bit size, so a larger capacity is refused before the cast.
  if (capacity > INT32_MAX) return UnpackFailed(path);
  auto* plain = static_cast<uint8_t*>(stack.Alloc(static_cast<int32_t>(capacity)));
  if (plain == nullptr) return nullptr;
  CodecBuffers buffers{plain, header.plainLength, image + kPackedIniHeaderSize,
                       header.packedLength};
  // A failed decode fails the load even when it claims the expected length.
  if (!codec->Decode(buffers) || buffers.plainLength != header.plainLength)
    return UnpackFailed(path);
  *textLength = static_cast<int32_t>(header.plainLength);
  // The text stays in the stack's memory, so it is valid only as long as that allocation. The
  // spare bytes behind it are reserved but not set here.
  return reinterpret_cast<char*>(plain);
}

int CodecIniPacker::Save(const char* path, const uint8_t* text, int32_t length, CodecType type) {
  if (length < 0 || static_cast<uint32_t>(length) > kCodecBlockSize) return 0;
  CodecHandle codec(type);
  if (!codec) return 0;
  const auto plainLength = static_cast<uint32_t>(length);
  // With the default bound, 1000 bytes ask for 2124 and get 65536, while a full block of 65536
  // gets 73113.
  const uint32_t capacity = std::max(kCodecBlockSize, codec->GetMaxPackedSize(plainLength));
  MemBlock packed;
  if (packed.Resize(static_cast<int32_t>(capacity)) == nullptr) return 0;
  // An empty text still hands the codec a valid address.
  static uint8_t nothing = 0;
  uint8_t* plain = length > 0 ? const_cast<uint8_t*>(text) : &nothing;
  CodecBuffers buffers{plain, plainLength, packed.Data(), 0};
  // The order matters: the packed length is checked against the buffer before the trial decode
  // reads that many bytes. Any failure returns before the file at `path` is touched.
  if (!codec->Encode(buffers) || buffers.packedLength > capacity ||
      !DecodesBack(*codec.get(), plain, plainLength, packed.Data(), buffers.packedLength)) {
    return 0;
  }
  uint8_t header[kPackedIniHeaderSize];
  StorePackedIniHeader(header,
                       PackedIniHeader{kPackedIniMagic, plainLength, buffers.packedLength, type});
  return FileReplacement::ReplaceContents(path, header, kPackedIniHeaderSize, packed.Data(),
                                          static_cast<int32_t>(buffers.packedLength));
}
