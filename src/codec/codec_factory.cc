/*
 * Maps a codec type to its concrete class, once for creation and once for destruction. Both
 * switches must list the same types, or a created codec would not be deleted.
 */
#include "codec/codec_factory.h"

#include "codec/lha_codec.h"
#include "codec/lzo_codec.h"
#include "codec/store_codec.h"
#include "codec/zlib_codec.h"

// The factory is the one place besides the memory manager that owns codec objects by pointer.
void g_CreateCodec(Codec** out, CodecType type) {
  *out = nullptr;
  switch (type) {
    case kCodecStore:
      *out = new StoreCodec();
      break;
    case kCodecLha:
      *out = new LhaCodec();
      break;
    case kCodecLzo:
      *out = new LzoCodec();
      break;
    case kCodecZlib:
      *out = new ZlibCodec();
      break;
    default:
      break;
  }
}

// Each case casts back to the concrete class, since Codec's destructor is protected and not
// virtual. The type must therefore be the one the object was created with.
void g_ReleaseCodec(Codec** inout, CodecType type) {
  if (*inout == nullptr) return;
  switch (type) {
    case kCodecStore:
      delete static_cast<StoreCodec*>(*inout);
      break;
    case kCodecLha:
      delete static_cast<LhaCodec*>(*inout);
      break;
    case kCodecLzo:
      delete static_cast<LzoCodec*>(*inout);
      break;
    case kCodecZlib:
      delete static_cast<ZlibCodec*>(*inout);
      break;
    default:
      break;
  }
  *inout = nullptr;
}
