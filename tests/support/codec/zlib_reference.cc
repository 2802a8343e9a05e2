/*
 * Puts the codec's, zlib's and libdeflate's view of a packed stream side by side. The two decoding
 * functions answer in one form, with 1 for success, so that ExpectSameAsUncompress can compare
 * field by field. A stream uncompress refuses stands as result 0, length 0 and no bytes, and the
 * codec has to match all three.
 */
#include "support/codec/zlib_reference.h"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>

ZlibAnswer DecodeWithCodec(Codec* codec, ZlibBytes packed, uint32_t incomingPlainLength) {
  // The fill makes bytes that were counted but not written stand out; zeros could pass for real
  // output.
  ZlibBytes plain(kCodecBlockSize, 0xEE);
  CodecBuffers buffers{plain.data(), incomingPlainLength, packed.data(),
                       static_cast<uint32_t>(packed.size())};
  int result = codec->Decode(buffers);
  // Drops whatever a failed decode wrote, while the reported length is still returned as it is.
  plain.resize(result == 1 ? buffers.plainLength : 0);
  return {result, buffers.plainLength, plain};
}

ZlibAnswer DecodeWithUncompress(const ZlibBytes& packed) {
  ZlibBytes plain(kCodecBlockSize);
  // Capacity going in, plain size coming out. A stream that needs more than one block fails here.
  uLongf length = kCodecBlockSize;
  if (uncompress(plain.data(), &length, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) {
    return {0, 0, {}};
  }
  plain.resize(length);
  return {1, static_cast<uint32_t>(length), plain};
}

bool LibdeflateAccepts(const ZlibBytes& packed) {
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  ZlibBytes plain(kCodecBlockSize);
  size_t consumed = 0;
  size_t produced = 0;
  // Taking the produced size lets the plain data be shorter than the buffer; without it libdeflate
  // demands an exact fit.
  return libdeflate_zlib_decompress_ex(decompressor.get(), packed.data(), packed.size(),
                                       plain.data(), plain.size(), &consumed,
                                       &produced) == LIBDEFLATE_SUCCESS;
}

ZlibBytes ZlibCompress(const ZlibBytes& plain) {
  // compressBound is zlib's worst case, so compress does not run out of room.
  ZlibBytes packed(compressBound(static_cast<uLong>(plain.size())));
  uLongf length = static_cast<uLongf>(packed.size());
  EXPECT_EQ(compress(packed.data(), &length, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
  packed.resize(length);
  return packed;
}

void ZlibReferenceTest::ExpectSameAsUncompress(const ZlibBytes& packed) {
  const ZlibAnswer expected = DecodeWithUncompress(packed);
  const ZlibAnswer actual = DecodeWithCodec(codec.get(), packed);
  EXPECT_EQ(actual.result, expected.result);
  EXPECT_EQ(actual.plainLength, expected.plainLength);
  // Compared whole, so that a failure does not print two blocks of bytes.
  EXPECT_TRUE(actual.plain == expected.plain);
}
